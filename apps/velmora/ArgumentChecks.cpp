/*
 * Builds CLI11 validators that test an argument's text before it is converted, returning an empty
 * string to accept it and a message to refuse it. Numbers go through std::from_chars and must use
 * up the whole text. The validators leave the text as it was and drop the parsed value, except
 * that parseScreenSize also hands its numbers to a direct caller.
 */
#include "ArgumentChecks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace velmora::app {

namespace {

// The whole text as a finite decimal number; none when it is anything else.
std::optional<double> finiteNumber(const std::string& text) {
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character it cannot use, so "1.5s" fails on stop; it also
    // reads "inf" and "nan" without error, which is why isfinite is needed.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace

CLI::Validator finiteSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<double> seconds = finiteNumber(text);
            if (!seconds || *seconds < 0.0) {
                return "expects a finite number of seconds, 0 or more, not \"" + text + "\"";
            }
            return {};
        },
        "SECONDS");
}

CLI::Validator speedFactor() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<double> factor = finiteNumber(text);
            // Both limits are accepted. The message spells them out, so it must change along with
            // MIN_SPEED and MAX_SPEED.
            if (!factor || *factor < MIN_SPEED || *factor > MAX_SPEED) {
                return "expects a factor from 0.01 to 1000, not \"" + text + "\"";
            }
            return {};
        },
        "FACTOR");
}

CLI::Validator seedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t seed = 0;
            const char* end = text.data() + text.size();
            // For an unsigned type from_chars takes no minus sign, so "-1" is an error; "0x10"
            // stops at the x, and 18446744073709551616 is out of range.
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

// Use width and height only after true: "1920x9000" returns false yet has already stored both
// numbers. The split is at the first x, so "1x2x3" fails on the rest, "2x3".
bool parseScreenSize(const std::string& text, int& width, int& height) {
    constexpr int largest = 8192;
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    const auto whole = [](std::string_view part, int& value) {
        const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && stop == part.data() + part.size() &&
               value >= 1 && value <= largest;
    };
    const std::string_view all(text);
    return whole(all.substr(0, cross), width) && whole(all.substr(cross + 1), height);
}

CLI::Validator screenSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int width = 0;
            int height = 0;
            if (!parseScreenSize(text, width, height)) {
                return "expects WIDTHxHEIGHT in pixels, each from 1 to 8192, not \"" + text + "\"";
            }
            return {};
        },
        "WIDTHxHEIGHT");
}

} // namespace velmora::app
