// The page's font engine for the text measurements: stb_truetype over the same files and
// tables the desktop's FreeType reads (hmtx advances, the kern table, hhea heights).
#include "engine/FontFaces.h"
#include "engine/Utf8.h"
#include "engine/web/services/StbFont.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

namespace {

// Works in unscaled font units; the constructor dereferences the font at once, so it must not be
// null.
class StbFontFace : public FontFace {
public:
    explicit StbFontFace(std::unique_ptr<StbFont> font) : mFont(std::move(font)) {
        stbtt_GetFontVMetrics(&mFont->mInfo, &mAscender, &mDescender, &mLineGap);
        // The field is two bytes, high byte first: 0x08 and 0x00 give 8 * 256 + 0 = 2048.
        const stbtt_fontinfo& info = mFont->mInfo;
        // unitsPerEm sits at offset 18 of the head table.
        mUnitsPerEm = static_cast<float>((info.data[info.head + 18] << 8) |
                                         info.data[info.head + 19]);
    }

    // At least 1, so a header holding 0 cannot make a caller divide by zero.
    float unitsPerEm() const override { return std::max(1.0f, mUnitsPerEm); }

    // Sums the advances plus the kerning between neighbours: advances 1000 and 900 with a kerning
    // of -50 give 1850; an empty line gives 0.
    long lineUnits(std::string_view line) override {
        long total = 0;
        int previous = 0;
        for (std::size_t at = 0; at < line.size();) {
            const auto [index, advance] = glyph(nextCodePoint(line, at));
            // Index 0 is the missing glyph, and in previous also the line's start: neither is
            // kerned, though a missing glyph's advance still counts.
            if (previous != 0 && index != 0) {
                total += mFont->kerning(previous, index);
            }
            total += advance;
            previous = index;
        }
        return total;
    }

    long ascender() const override { return mAscender; }
    long descender() const override { return mDescender; }
    // A descender below the baseline is negative, so subtracting it adds height: 1900 - (-500) +
    // 100 = 2500.
    long lineStep() const override { return mAscender - mDescender + mLineGap; }

private:
    // Asks the font once per code point and caches the answer; characters the font lacks are kept
    // too, under index 0.
    std::pair<int, int> glyph(char32_t code) {
        auto found = mGlyphs.find(code);
        if (found != mGlyphs.end()) {
            return found->second;
        }
        const int index = stbtt_FindGlyphIndex(&mFont->mInfo, static_cast<int>(code));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&mFont->mInfo, index, &advance, &bearing);
        return mGlyphs.emplace(code, std::pair{index, advance}).first->second;
    }

    std::unique_ptr<StbFont> mFont;
    float mUnitsPerEm = 1.0f;
    int mAscender = 0;
    int mDescender = 0;
    int mLineGap = 0;
    std::unordered_map<char32_t, std::pair<int, int>> mGlyphs; // index, advance
};

class StbFontEngine : public FontEngine {
public:
    std::unique_ptr<FontFace> open(const std::filesystem::path& file) override {
        std::unique_ptr<StbFont> font = StbFont::open(file);
        if (!font) {
            return nullptr;
        }
        return std::make_unique<StbFontFace>(std::move(font));
    }
};

} // namespace

std::unique_ptr<FontEngine> startFontEngine() {
    return std::make_unique<StbFontEngine>();
}

} // namespace velmora::engine
