#include "rooms/protocol/LoneSurrogates.h"

#include "engine/HexDigit.h"

namespace velmora::rooms {

namespace {

// The code unit of the "\uXXXX" escape at `at`, or -1 when there is none.
long escapedUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = engine::hexDigitValue(text[i]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHigh(long unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(long unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<std::string> replaceLoneSurrogates(std::string_view text) {
    std::optional<std::string> mended;
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (!inString) {
            inString = c == '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            ++i;
            continue;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        long unit = escapedUnit(text, i);
        if (unit < 0) {
            i += 2; // another escape, or a broken one the parser will refuse
            continue;
        }
        if (isHigh(unit) && isLow(escapedUnit(text, i + 6))) {
            i += 12; // a whole pair
            continue;
        }
        if (isHigh(unit) || isLow(unit)) {
            if (!mended) {
                mended.emplace(text);
            }
            mended->replace(i, 6, "\\ufffd"); // as long as what it replaces
        }
        i += 6;
    }
    return mended;
}

} // namespace velmora::rooms
