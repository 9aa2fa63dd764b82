/*
 * Checks typed codes for private tables and builds time-based names for random rooms, keeping no
 * state between calls.
 */
#include "net/RoomSettings.h"

#include <charconv>

namespace velmora {

bool isRoomCode(std::string_view code) {
    int value = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
    // Parsing stops at the first non-digit, so "12a4" fails the end test; "01234" parses as 1234
    // and fails on length.
    return error == std::errc() && end == code.data() + code.size() && code.size() == 4 &&
           value >= LOWEST_ROOM_CODE && value <= HIGHEST_ROOM_CODE;
}

std::string randomRoomName(std::chrono::system_clock::time_point now) {
    // 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
    constexpr long long unixEpochAsFileTime = 116444736000000000LL;
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    const long long ticks =
        std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + unixEpochAsFileTime;
    return RANDOM_ROOM_PREFIX + std::to_string(ticks);
}

} // namespace velmora
