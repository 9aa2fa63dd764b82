// The font engine under the text measurements: a face opened from a font file answers
// advances, kerning and line heights in its own unscaled units. The desktop reads the files
// with FreeType (FreeTypeFaces.cpp); the page, which has no FreeType, with stb_truetype
// (web/services/StbFontFaces.cpp). Both read the same tables of the same files, so a text
// takes the same room in the page as on the desktop.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace velmora::engine {

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual float unitsPerEm() const = 0;
    // The line's width: unhinted advances plus pair kerning.
    virtual long lineUnits(std::string_view line) = 0;
    virtual long ascender() const = 0;
    virtual long descender() const = 0; // below the baseline: negative
    virtual long lineStep() const = 0;  // from one baseline to the next
};

class FontEngine {
public:
    virtual ~FontEngine() = default;
    // Null when the file cannot be opened as a font.
    virtual std::unique_ptr<FontFace> open(const std::filesystem::path& file) = 0;
};

// Null when the font engine does not start.
std::unique_ptr<FontEngine> startFontEngine();

} // namespace velmora::engine
