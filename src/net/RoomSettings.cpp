/*
 * Splits a room service address into host, port and path, and builds room names from the clock.
 */
#include "net/RoomSettings.h"

#include <charconv>

namespace velmora {

std::optional<RoomAddress> parseRoomAddress(std::string_view text) {
    constexpr std::string_view scheme = "ws://";
    if (text.substr(0, scheme.size()) != scheme) {
        return std::nullopt;
    }
    text.remove_prefix(scheme.size());
    RoomAddress address;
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
        // The end check refuses trailing characters such as "80x", and an empty port is already an
        // error of from_chars. The range is tested before the cast, which would turn 65537 into 1.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 ||
            value > 65535) {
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

std::string randomRoomName(std::chrono::system_clock::time_point now) {
    // 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
    constexpr long long unixEpochAsFileTime = 116444736000000000LL;
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    // The Unix epoch itself gives 116444736000000000, and one second later adds 10000000. Two
    // calls within the same tick give the same name.
    const long long ticks =
        std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + unixEpochAsFileTime;
    return RANDOM_ROOM_PREFIX + std::to_string(ticks);
}

} // namespace velmora
