/*
 * Renders text through two faces that are opened on the first request and then resized for every
 * call. render() gets its face from font(), draws in white and converts the result to ARGB if
 * needed. Finished pictures are not kept here; key() lets the caller store them.
 */
#include "engine/sdl/TextRasterizer.h"

#include "engine/Log.h"

#include <algorithm>

namespace velmora::engine {

TextRasterizer::TextRasterizer(Log& log, FontFiles fonts) : mLog(log), mFiles(std::move(fonts)) {
    // TTF_Init counts its callers, so every painter may start and end it.
    mTtfReady = TTF_Init() == 0;
    if (!mTtfReady) {
        mLog.error("text: the font engine did not start: {}", TTF_GetError());
    }
}

// The fonts must be closed while SDL_ttf is still running, and members are destroyed only after
// this body, hence the explicit resets. TTF_Quit() is called only to match a TTF_Init() that
// succeeded.
TextRasterizer::~TextRasterizer() {
    mRegular.reset();
    mBold.reset();
    if (mTtfReady) {
        TTF_Quit();
    }
}

std::string TextRasterizer::key(const std::string& text, int pixelSize, bool bold) {
    std::string made = text;
    // The zero byte keeps text and size apart: without it "A1" at size 2 and "A" at size 12 would
    // both become "A12r".
    made += '\0';
    made += std::to_string(pixelSize);
    made += bold ? 'b' : 'r';
    return made;
}

TTF_Font* TextRasterizer::font(bool bold, int pixelSize) {
    if (!mTtfReady) {
        return nullptr;
    }
    if (!mFontsTried) {
        // Set before opening, so a missing font is tried and logged once instead of on every text.
        mFontsTried = true;
        mRegular.reset(TTF_OpenFont(mFiles.mRegular.c_str(), pixelSize));
        if (!mRegular) {
            mLog.error("text: cannot open font {}: {}", mFiles.mRegular.string(),
                       TTF_GetError());
        }
        mBold.reset(TTF_OpenFont(mFiles.mBold.c_str(), pixelSize));
        if (!mBold && mRegular) {
            mLog.warn("text: cannot open font {}, emboldening the regular one",
                      mFiles.mBold.string());
            mBold.reset(TTF_OpenFont(mFiles.mRegular.c_str(), pixelSize));
            if (mBold) {
                TTF_SetFontStyle(mBold.get(), TTF_STYLE_BOLD);
            }
        }
    }
    // Bold falls back to the regular face when no bold one exists, but regular text never uses the
    // bold face.
    TTF_Font* chosen = bold && mBold ? mBold.get() : mRegular.get();
    if (chosen != nullptr) {
        // One face serves all sizes, so the size left by the previous call must be replaced each
        // time. A request for 600 becomes 512, and 0 becomes 1.
        TTF_SetFontSize(chosen, std::clamp(pixelSize, 1, kLargestPixelSize));
    }
    return chosen;
}

SurfacePointer TextRasterizer::render(const std::string& text, int pixelSize, bool bold) {
    if (text.empty()) {
        return nullptr;
    }
    TTF_Font* face = font(bold, pixelSize);
    if (face == nullptr) {
        return nullptr;
    }
    const SDL_Color white{255, 255, 255, 255};
    // The plain call does not break lines, so text with a line break takes the wrapped one, where
    // a width of 0 means breaking at line breaks only.
    SurfacePointer rendered(text.find('\n') == std::string::npos
                                ? TTF_RenderUTF8_Blended(face, text.c_str(), white)
                                : TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, 0));
    if (!rendered) {
        mLog.warn("text: cannot render \"{}\": {}", text, TTF_GetError());
        return nullptr;
    }
    if (rendered->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return rendered;
    }
    return SurfacePointer(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

} // namespace velmora::engine
