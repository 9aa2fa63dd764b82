// The desktop's font engine: FreeType, unscaled and unhinted.
#include "engine/FontFaces.h"
#include "engine/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

namespace {

// Measures text with one open FT_Face in raw font units: glyph() looks up and remembers each code
// point, and lineUnits() adds the results up. The destructor body closes the face before mLibrary
// gives up its share, because FT_Done_FreeType also destroys the faces still open.
class FreeTypeFace : public FontFace {
public:
    // Keeps the library alive as long as the face.
    FreeTypeFace(std::shared_ptr<FT_LibraryRec_> library, FT_Face face)
        : mLibrary(std::move(library)), mFace(face) {}
    ~FreeTypeFace() override { FT_Done_Face(mFace); }

    float unitsPerEm() const override {
        // Never below 1, so a caller can divide by it even when the font reports 0.
        return std::max<float>(1.0f, static_cast<float>(mFace->units_per_EM));
    }

    long lineUnits(std::string_view line) override {
        FT_Pos total = 0;
        FT_UInt previous = 0;
        const bool kerning = FT_HAS_KERNING(mFace);
        for (std::size_t at = 0; at < line.size();) {
            const auto [index, advance] = glyph(nextCodePoint(line, at));
            // Index 0 is the font's missing glyph and also stands for no previous glyph, so
            // neither the first character nor one beside a missing glyph is kerned. Advances 1200
            // and 1000 with a pair value of -100 add up to 2100.
            if (kerning && previous != 0 && index != 0) {
                FT_Vector delta{};
                if (FT_Get_Kerning(mFace, previous, index, FT_KERNING_UNSCALED, &delta) == 0) {
                    total += delta.x;
                }
            }
            total += advance;
            previous = index;
        }
        return total;
    }

    long ascender() const override { return mFace->ascender; }
    long descender() const override { return mFace->descender; }
    long lineStep() const override { return mFace->height; }

private:
    std::pair<FT_UInt, FT_Pos> glyph(char32_t code) {
        auto found = mGlyphs.find(code);
        if (found != mGlyphs.end()) {
            return found->second;
        }
        const FT_UInt index = FT_Get_Char_Index(mFace, code);
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE yields font units, matching the kerning and the line heights. A failed
        // lookup is remembered as width 0 and not tried again.
        if (FT_Get_Advance(mFace, index, FT_LOAD_NO_SCALE, &advance) != 0) {
            advance = 0;
        }
        return mGlyphs.emplace(code, std::pair{index, static_cast<FT_Pos>(advance)}).first->second;
    }

    std::shared_ptr<FT_LibraryRec_> mLibrary;
    FT_Face mFace;
    std::unordered_map<char32_t, std::pair<FT_UInt, FT_Pos>> mGlyphs; // index, advance
};

class FreeTypeEngine : public FontEngine {
public:
    // The deleter shuts FreeType down once the engine and every face it opened are gone.
    explicit FreeTypeEngine(FT_Library library) : mLibrary(library, FT_Done_FreeType) {}

    std::unique_ptr<FontFace> open(const std::filesystem::path& file) override {
        FT_Face face = nullptr;
        if (FT_New_Face(mLibrary.get(), file.c_str(), 0, &face) != 0) {
            return nullptr;
        }
        return std::make_unique<FreeTypeFace>(mLibrary, face);
    }

private:
    std::shared_ptr<FT_LibraryRec_> mLibrary;
};

} // namespace

std::unique_ptr<FontEngine> startFontEngine() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return nullptr;
    }
    return std::make_unique<FreeTypeEngine>(library);
}

} // namespace velmora::engine
