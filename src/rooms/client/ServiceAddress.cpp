/*
 * Takes a WebSocket address apart by cutting the scheme off the front, then the path and the port
 * off the back, until only the host remains, and writes one back with the port always spelled out.
 */
#include "rooms/client/ServiceAddress.h"

#include <charconv>

namespace velmora::rooms {

std::optional<ServiceAddress> parseServiceAddress(std::string_view text) {
    constexpr std::string_view plain = "ws://";
    constexpr std::string_view secure = "wss://";
    ServiceAddress address;
    if (text.starts_with(plain)) {
        text.remove_prefix(plain.size());
    } else if (text.starts_with(secure)) {
        text.remove_prefix(secure.size());
        address.secure = true;
        address.port = 443;
    } else {
        return std::nullopt;
    }
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        address.path = std::string(text.substr(slash));
        text = text.substr(0, slash);
    }
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The digits must fill the whole rest: an empty port, "80x", 0 and 65536 are all refused.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
        text = text.substr(0, colon);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    address.host = std::string(text);
    return address;
}

std::string serviceUrl(const ServiceAddress& address) {
    return std::string(address.secure ? "wss://" : "ws://") + address.host + ":" + std::to_string(address.port) +
           address.path;
}

} // namespace velmora::rooms
