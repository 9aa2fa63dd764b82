/*
 * Compiles the stb_truetype implementation here, loads a font file whole and looks up pair kerning
 * in the parsed result.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "engine/web/services/StbFont.h"

#include <fstream>
#include <iterator>

namespace velmora::engine {

std::unique_ptr<StbFont> StbFont::open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    auto font = std::make_unique<StbFont>();
    // mInfo keeps a pointer into these bytes, so they must not be resized or reassigned after
    // stbtt_InitFont.
    font->mBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(font->mBytes.data(), 0);
    if (font->mBytes.empty() || offset < 0 ||
        stbtt_InitFont(&font->mInfo, font->mBytes.data(), offset) == 0) {
        return nullptr;
    }
    return font;
}

int StbFont::kerning(int first, int second) const {
    if (mInfo.kern == 0) {
        return 0;
    }
    // The public stbtt_GetGlyphKernAdvance would use a GPOS table first.
    return stbtt__GetGlyphKernInfoAdvance(&mInfo, first, second);
}

} // namespace velmora::engine
