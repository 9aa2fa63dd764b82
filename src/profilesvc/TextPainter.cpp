/*
 * Measures and draws single lines of text with a TrueType font through stb_truetype. The
 * constructor loads the font or records why it could not; without one, width() gives 0 and
 * drawCentred() leaves the picture untouched. fitting() shrinks a height using width(), and
 * drawCentred() uses width() to find its starting point, so measuring and drawing must advance the
 * pen in the same way.
 */
#include "profilesvc/TextPainter.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace velmora::profilesvc {

// mInfo keeps a pointer into mFile's bytes, so the two live together and mFile must not change
// after stbtt_InitFont().
struct TextPainter::Font {
    std::vector<unsigned char> mFile;
    stbtt_fontinfo mInfo{};
};

TextPainter::TextPainter(const std::filesystem::path& fontFile) : mFile(fontFile.string()) {
    std::ifstream in(fontFile, std::ios::binary);
    auto font = std::make_unique<Font>();
    font->mFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font->mFile.empty()) {
        mProblem = "cannot read the font " + mFile;
        return;
    }
    // Index 0 is the first font of a collection or the sole font of a plain file. A negative
    // offset means the data was not recognised as a font.
    const int offset = stbtt_GetFontOffsetForIndex(font->mFile.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->mInfo, font->mFile.data(), offset)) {
        mProblem = mFile + " is not a TrueType font";
        return;
    }
    // Set just after every check has passed, so a non-null mFont means a usable font.
    mFont = std::move(font);
}

// Font is defined in this file, so the destructor is placed where the compiler knows how to
// destroy one.
TextPainter::~TextPainter() = default;

// Sums advances and pair kerning in font units, scaled to pixels. Each byte counts as one code
// point, and the cast to unsigned char keeps bytes above 127 from turning negative.
float TextPainter::width(std::string_view text, float pixelHeight) const {
    if (!mFont) {
        return 0.0f;
    }
    const float scale = stbtt_ScaleForPixelHeight(&mFont->mInfo, pixelHeight);
    float advance = 0.0f;
    for (std::size_t at = 0; at < text.size(); ++at) {
        int width = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&mFont->mInfo, static_cast<unsigned char>(text[at]), &width, &bearing);
        advance += static_cast<float>(width) * scale;
        if (at + 1 < text.size()) {
            advance += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                   &mFont->mInfo, static_cast<unsigned char>(text[at]),
                                   static_cast<unsigned char>(text[at + 1])));
        }
    }
    return advance;
}

// Width grows in proportion to height, so one division is enough: text 300 wide at height 40 with
// 200 allowed gets 40 * 200 / 300, about 26.7. A width of 0, from empty text or no font, returns
// the height unchanged and avoids dividing by zero.
float TextPainter::fitting(std::string_view text, float pixelHeight, float maxWidth) const {
    const float natural = width(text, pixelHeight);
    return natural <= maxWidth || natural <= 0.0f ? pixelHeight : pixelHeight * maxWidth / natural;
}

void TextPainter::drawCentred(Picture& picture, std::string_view text, float centreX, float centreY,
                              float pixelHeight, TextColour colour) const {
    if (!mFont) {
        return;
    }
    const stbtt_fontinfo& info = mFont->mInfo;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // descent is negative and y grows downwards. With ascent 800, descent -200 and scale 0.05 the
    // baseline lies 15 below the centre, so the line reaches from 25 above it to 25 below.
    const float baseline = centreY + (static_cast<float>(ascent + descent) * scale) / 2.0f;
    float penX = centreX - width(text, pixelHeight) / 2.0f;
    std::vector<unsigned char> glyph;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int codepoint = static_cast<unsigned char>(text[at]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The box is relative to the pen on the baseline, so y0 is negative for the parts above
        // it.
        stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
        const int glyphWidth = x1 - x0;
        const int glyphHeight = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still moves on below.
        if (glyphWidth > 0 && glyphHeight > 0) {
            glyph.assign(static_cast<std::size_t>(glyphWidth) * glyphHeight, 0);
            stbtt_MakeCodepointBitmap(&info, glyph.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale, codepoint);
            // Rounding applies to this glyph's place alone. penX keeps its fraction, so errors do
            // not add up along the line.
            const int left = static_cast<int>(std::lround(penX)) + x0;
            const int top = static_cast<int>(std::lround(baseline)) + y0;
            for (int y = 0; y < glyphHeight; ++y) {
                for (int x = 0; x < glyphWidth; ++x) {
                    const int px = left + x;
                    const int py = top + y;
                    const unsigned coverage = glyph[static_cast<std::size_t>(y) * glyphWidth + x];
                    // Clips pixel by pixel before the address is worked out, so text may hang over
                    // any edge of the picture.
                    if (coverage == 0 || px < 0 || py < 0 || px >= picture.mWidth || py >= picture.mHeight) {
                        continue;
                    }
                    std::uint8_t* pixel = &picture.mPixels[(static_cast<std::size_t>(py) * picture.mWidth + px) * 4];
                    // Blends by coverage from 0 to 255: 200 over 100 at coverage 128 gives (200 *
                    // 128 + 100 * 127) / 255 = 150.
                    const auto over = [coverage](std::uint8_t below, std::uint8_t above) {
                        return static_cast<std::uint8_t>((above * coverage + below * (255 - coverage)) / 255);
                    };
                    pixel[0] = over(pixel[0], colour.r);
                    pixel[1] = over(pixel[1], colour.g);
                    pixel[2] = over(pixel[2], colour.b);
                    // Taking the larger value keeps an opaque picture opaque, while a transparent
                    // pixel becomes as opaque as the glyph covers it.
                    pixel[3] = static_cast<std::uint8_t>(std::max<unsigned>(pixel[3], coverage));
                }
            }
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        // Must match the steps in width(), or the text would no longer be centred.
        penX += static_cast<float>(advance) * scale;
        if (at + 1 < text.size()) {
            penX += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                &info, codepoint, static_cast<unsigned char>(text[at + 1])));
        }
    }
}

} // namespace velmora::profilesvc
