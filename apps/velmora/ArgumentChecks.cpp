#include "ArgumentChecks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velmora::app {

CLI::Validator finiteSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double seconds = 0.0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, seconds);
            if (text.empty() || error != std::errc() || stop != end || !std::isfinite(seconds) ||
                seconds < 0.0) {
                return "expects a finite number of seconds, 0 or more, not \"" + text + "\"";
            }
            return {};
        },
        "SECONDS");
}

CLI::Validator seedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t seed = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, seed);
            if (text.empty() || error != std::errc() || stop != end) {
                return "expects a whole number from 0 to " +
                       std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" +
                       text + "\"";
            }
            return {};
        },
        "SEED");
}

} // namespace velmora::app
