// A TrueType file read whole and opened with stb_truetype: what the page measures text
// with (StbFontFaces.cpp) and draws it with (../StbTextRasterizer.cpp). The font files are
// packed into the page's own file system at build time.
#pragma once

#include <stb/stb_truetype.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace velmora::engine {

struct StbFont {
    std::vector<unsigned char> mBytes;
    stbtt_fontinfo mInfo{};

    // Null when the file cannot be read or is not a font.
    static std::unique_ptr<StbFont> open(const std::filesystem::path& file);

    // The pair kerning of two glyphs from the font's kern table, in font units. Only that
    // table counts, as on the desktop, whose FreeType reads no other for this.
    int kerning(int first, int second) const;
};

} // namespace velmora::engine
