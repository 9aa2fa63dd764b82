// Text lines rendered with SDL_ttf in DejaVu Sans (regular or bold) into white pictures
// that the painters tint when they draw them. Line breaks start new lines; there is no
// other wrapping.
#pragma once

#include "engine/FontFiles.h"
#include "engine/sdl/SdlHandles.h"

#include <filesystem>
#include <string>

namespace velmora::engine {

class Log;

class TextRasterizer {
public:
    static constexpr int kLargestPixelSize = 512;

    TextRasterizer(Log& log, FontFiles fonts = {});
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The text in white on transparent, 32-bit ARGB; null when the text is empty or no
    // font could be opened (logged once).
    SurfacePointer render(const std::string& text, int pixelSize, bool bold);

    // The key a rendered text is cached under.
    static std::string key(const std::string& text, int pixelSize, bool bold);

private:
    TTF_Font* font(bool bold, int pixelSize);

    Log& mLog;
    FontFiles mFiles;
    bool mTtfReady = false;
    bool mFontsTried = false;
    FontPointer mRegular;
    FontPointer mBold;
};

} // namespace velmora::engine
