/*
 * Turns marked-up text into coloured spans in one pass, with a stack of open colours whose top
 * paints the text being read. parseTextMarkup tries openingTag and then the closing tag at each
 * '<', and copies the character as text when neither matches. openingTag hands the value between
 * '=' and '>' to parseMarkupColor, which can also be called alone. Nothing is kept between calls.
 */
#include "engine/TextMarkup.h"

#include "engine/HexDigit.h"

#include <array>
#include <cctype>
#include <utility>

namespace velmora::engine {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// The basic web colour names, and the two spellings of grey.
constexpr std::array<std::pair<std::string_view, Color>, 18> kNamedColours{{
    {"white", {255, 255, 255, 255}},
    {"black", {0, 0, 0, 255}},
    {"red", {255, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},
    {"lime", {0, 255, 0, 255}},
    {"blue", {0, 0, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
    {"orange", {255, 165, 0, 255}},
    {"cyan", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},
    {"silver", {192, 192, 192, 255}},
    {"maroon", {128, 0, 0, 255}},
    {"navy", {0, 0, 128, 255}},
    {"purple", {128, 0, 128, 255}},
    {"teal", {0, 128, 128, 255}},
    {"olive", {128, 128, 0, 255}},
}};

// Only the text is lowered, so the prefix must already be in lower case. `at` must not lie past
// the end of the text, or the unsigned subtraction wraps round.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which bytes of
        // UTF-8 text can be as plain char.
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// An opening tag at `at`: its colour and where the text after it starts.
std::optional<std::pair<Color, std::size_t>> openingTag(std::string_view text, std::size_t at) {
    if (!startsWithIgnoringCase(text, at, kOpen)) {
        return std::nullopt;
    }
    const std::size_t valueStart = at + kOpen.size();
    const std::size_t end = text.find('>', valueStart);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = text.substr(valueStart, end - valueStart);
    // The length check keeps a lone quote, which is both front and back, from being stripped to a
    // negative length.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    const std::optional<Color> colour = parseMarkupColor(value);
    if (!colour) {
        return std::nullopt;
    }
    return std::pair{*colour, end + 1};
}

} // namespace

std::optional<Color> parseMarkupColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) {
            return std::nullopt;
        }
        // Alpha starts at 255, so six digits give an opaque colour: #FF8000 fills channels 0 to 2
        // with 255, 128 and 0.
        std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = hexDigitValue(digits[i]);
            const int low = hexDigitValue(digits[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    for (const auto& [name, colour] : kNamedColours) {
        // The sizes must match too, otherwise "redder" would pass as "red".
        if (value.size() == name.size() && startsWithIgnoringCase(value, 0, name)) {
            return colour;
        }
    }
    return std::nullopt;
}

// Checks only how a tag starts, so an opening tag with an unknown colour also counts here.
bool hasTextMarkup(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (startsWithIgnoringCase(text, at, kOpen) || startsWithIgnoringCase(text, at, kClose)) {
            return true;
        }
    }
    return false;
}

std::vector<TextSpan> parseTextMarkup(std::string_view text, Color base) {
    std::vector<TextSpan> spans;
    // The base colour stays at the bottom of the stack, so open.back() is valid throughout.
    std::vector<Color> open{base};
    std::string run;
    // Must run before the stack changes, because the run takes the colour on top. With a black
    // base, "a<color=red>b</color>c" gives a black, b red, c black.
    const auto flush = [&] {
        if (run.empty()) {
            return;
        }
        if (!spans.empty() && spans.back().mColor == open.back()) {
            spans.back().mText += run; // tags that change nothing do not cut the line
        } else {
            spans.push_back(TextSpan{std::move(run), open.back()});
        }
        // A moved-from string has unspecified content, so it is emptied explicitly.
        run.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '<') {
            if (auto tag = openingTag(text, at)) {
                flush();
                open.push_back(tag->first);
                at = tag->second;
                continue;
            }
            if (startsWithIgnoringCase(text, at, kClose)) {
                flush();
                if (open.size() > 1) {
                    open.pop_back();
                }
                at += kClose.size();
                continue;
            }
        }
        run.push_back(text[at]);
        ++at;
    }
    flush();
    return spans;
}

} // namespace velmora::engine
