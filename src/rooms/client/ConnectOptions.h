// Where and as whom the room client connects: the service's address (behind TLS when
// secure), the app and version that keep games apart, the nick, and how long to wait
// before giving up.
#pragma once

#include "rooms/client/ServiceAddress.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace velmora::rooms {

struct ConnectOptions {
    bool secure = false; // wss://
    std::string host = "127.0.0.1";
    std::uint16_t port = 7070;
    std::string path = "/v1";
    std::string app = "velmora";
    std::string version;
    std::string nick;
    std::chrono::milliseconds connectTimeout{10000};
    // Silence from the server before the connection counts as lost; pings are sent
    // half-way, so a live server always answers in time.
    std::chrono::milliseconds idleTimeout{10000};
};

// Points the options at a node (the setting's, or the one a redirect names).
inline void setAddress(ConnectOptions& options, const ServiceAddress& node) {
    options.secure = node.secure;
    options.host = node.host;
    options.port = node.port;
    options.path = node.path;
}

} // namespace velmora::rooms
