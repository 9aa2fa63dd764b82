/*
 * Checks a profile name one code point at a time and reports the first problem as a message.
 * nextCodePoint() decodes strictly and moves the position on only after success, so nameProblem()
 * stops at the first malformed byte sequence. The length is judged last, which means a forbidden
 * character is reported even in a name that is too long.
 */
#include "profilesvc/NameText.h"

#include <cstdint>

namespace velmora::profilesvc {

namespace {

// The next code point of valid UTF-8 (shortest form, no surrogates), or nothing.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
    const std::uint8_t lead = byte(at);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    // Keeps only the lead's payload bits. For C3 A9 the mask is 0x1F, leaving 3, and (3 << 6) |
    // 0x29 gives U+00E9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that
    // two bytes require.
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return code;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029; }

// Marks, embeddings, overrides and isolates of the bidirectional algorithm.
bool isDirectionControl(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string codeText(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

} // namespace

std::optional<std::string> nameProblem(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size();) {
        const auto code = nextCodePoint(name, at);
        if (!code) {
            return "name is not valid UTF-8";
        }
        if (isControl(*code)) {
            return "name holds the control character " + codeText(*code);
        }
        if (isDirectionControl(*code)) {
            return "name holds the text direction character " + codeText(*code);
        }
        ++characters;
    }
    if (characters == 0 || characters > MAX_NAME_LENGTH) {
        return "name must have 1 to " + std::to_string(MAX_NAME_LENGTH) + " characters";
    }
    return std::nullopt;
}

} // namespace velmora::profilesvc
