// The address of a room service node, as a setting names it and as a cluster's redirect
// names the node that holds a room: "ws://host[:port][/path]", or "wss://..." for the
// service behind TLS (what a page served over https must use).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::rooms {

struct ServiceAddress {
    bool secure = false; // wss://
    std::string host;
    std::uint16_t port = 80;
    std::string path = "/";
};

// Nothing for anything else: another scheme, no host, a port that is not 1 to 65535.
// Without a port: 80 for ws://, 443 for wss://.
std::optional<ServiceAddress> parseServiceAddress(std::string_view text);

// The address written back: "ws://host:port/path" or "wss://...".
std::string serviceUrl(const ServiceAddress& address);

} // namespace velmora::rooms
