// The page's text lines (engine/sdl/TextRasterizer.h): stb_truetype draws DejaVu Sans,
// regular or bold, in white on transparent at the pixel size asked (pixels per em, as
// SDL_ttf sizes it on the desktop), one baseline per line, so the software painter tints
// and places them as it does the desktop's.
#include "engine/sdl/TextRasterizer.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/web/services/StbFont.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

// The handle of sdl-types/SDL_ttf.h: a font file opened by stb_truetype.
struct TTF_Font {
    // Owned by the handle, so the delete in TTF_CloseFont, which FontPointer calls, also releases
    // the opened font.
    std::unique_ptr<velmora::engine::StbFont> mFont;
};

void TTF_CloseFont(TTF_Font* font) {
    delete font;
}

namespace velmora::engine {

namespace {

// Gives at least one line, and keeps empty ones: "a\n" becomes "a" and "". The views point into
// the caller's text, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

struct Glyph {
    int mIndex;
    float mX; // pen position before the glyph, in pixels
};

// The glyphs of a line with their pen positions; `width` gets the line's advance.
std::vector<Glyph> placeLine(const StbFont& font, std::string_view line, float scale,
                             float& width) {
    std::vector<Glyph> glyphs;
    float pen = 0.0f;
    int previous = 0;
    // The loop has no step of its own; it ends only because nextCodePoint moves `at` past the
    // bytes it read.
    for (std::size_t at = 0; at < line.size();) {
        const int index =
            stbtt_FindGlyphIndex(&font.mInfo, static_cast<int>(nextCodePoint(line, at)));
        // Index 0 is stb_truetype's answer for a character the font lacks, and also marks the
        // start of the line here, so neither is kerned.
        if (previous != 0 && index != 0) {
            pen += static_cast<float>(font.kerning(previous, index)) * scale;
        }
        glyphs.push_back(Glyph{index, pen});
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&font.mInfo, index, &advance, &bearing);
        // The pen stays fractional, so rounding errors don't add up along the line; render splits
        // each position into whole pixels and a remainder.
        pen += static_cast<float>(advance) * scale;
        previous = index;
    }
    width = pen;
    return glyphs;
}

} // namespace

TextRasterizer::TextRasterizer(Log& log, FontFiles fonts) : mLog(log), mFiles(std::move(fonts)) {
    mTtfReady = true;
}

TextRasterizer::~TextRasterizer() = default;

// The zero byte parts the text from the size: without it "A1" at 2 and "A" at 12 would both give
// "A12r".
std::string TextRasterizer::key(const std::string& text, int pixelSize, bool bold) {
    std::string made = text;
    made += '\0';
    made += std::to_string(pixelSize);
    made += bold ? 'b' : 'r';
    return made;
}

// Opens both faces on the first call and remembers the attempt even when it fails, so a missing
// font is logged once and not tried again. The size is unused because render scales the outlines
// itself.
TTF_Font* TextRasterizer::font(bool bold, int) {
    if (!mFontsTried) {
        mFontsTried = true;
        const auto open = [&](const std::filesystem::path& file) -> TTF_Font* {
            std::unique_ptr<StbFont> opened = StbFont::open(file);
            return opened ? new TTF_Font{std::move(opened)} : nullptr;
        };
        mRegular.reset(open(mFiles.mRegular));
        if (!mRegular) {
            mLog.error("text: cannot open font {}", mFiles.mRegular.string());
        }
        mBold.reset(open(mFiles.mBold));
        if (!mBold && mRegular) {
            mLog.warn("text: cannot open font {}, drawing bold text as regular",
                      mFiles.mBold.string());
        }
    }
    // Bold falls back to the regular face; the result is null when neither can be used, and also
    // for regular text when only the bold face opened.
    return bold && mBold ? mBold.get() : mRegular.get();
}

SurfacePointer TextRasterizer::render(const std::string& text, int pixelSize, bool bold) {
    if (text.empty()) {
        return nullptr;
    }
    TTF_Font* face = font(bold, pixelSize);
    if (face == nullptr) {
        return nullptr;
    }
    const StbFont& font = *face->mFont;
    // A size of 0 or less is drawn at 1 pixel, so the scale stays positive.
    const int size = std::clamp(pixelSize, 1, kLargestPixelSize);
    const float scale = stbtt_ScaleForMappingEmToPixels(&font.mInfo, static_cast<float>(size));
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font.mInfo, &ascent, &descent, &gap);
    const int above = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    // Descent is normally negative, below the baseline, so flooring rounds it away from the
    // baseline. With 18.6 above and -4.7 below, the line is 19 + 5 = 24 pixels high.
    const int lineHeight = above - static_cast<int>(std::floor(static_cast<float>(descent) * scale));
    const int lineSkip =
        static_cast<int>(std::lround(static_cast<float>(ascent - descent + gap) * scale));

    const std::vector<std::string_view> lines = linesOf(text);
    std::vector<std::vector<Glyph>> placed;
    float widest = 0.0f;
    for (std::string_view line : lines) {
        float width = 0.0f;
        placed.push_back(placeLine(font, line, scale, width));
        widest = std::max(widest, width);
    }
    // A text of nothing but line breaks has no advance, and a surface of width 0 would be refused.
    const int width = std::max(1, static_cast<int>(std::ceil(widest)));
    // Only the steps between baselines use the line skip: three lines of height 24 with a skip of
    // 23 need 24 + 2 * 23 = 70 rows.
    const int height = lineHeight + lineSkip * static_cast<int>(lines.size() - 1);
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        mLog.warn("text: no picture of {} x {} for \"{}\"", width, height, text);
        return nullptr;
    }
    // Coverage first, then white with that coverage as its alpha.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * height, 0);
    std::vector<unsigned char> glyphPixels;
    for (std::size_t row = 0; row < placed.size(); ++row) {
        const int baseline = above + lineSkip * static_cast<int>(row);
        for (const Glyph& glyph : placed[row]) {
            // The fraction goes to stb_truetype and the whole part into originX: a pen at 10.3 is
            // drawn with shift 0.3 from column 10. The box and the bitmap must get the same shift,
            // or the glyph may not fit its buffer.
            const float shift = glyph.mX - std::floor(glyph.mX);
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&font.mInfo, glyph.mIndex, scale, scale, shift, 0.0f,
                                            &left, &top, &right, &bottom);
            const int glyphWidth = right - left;
            const int glyphHeight = bottom - top;
            // Glyphs without ink, such as the space, have an empty box; their advance is already
            // in the later pen positions.
            if (glyphWidth <= 0 || glyphHeight <= 0) {
                continue;
            }
            glyphPixels.assign(static_cast<std::size_t>(glyphWidth) * glyphHeight, 0);
            stbtt_MakeGlyphBitmapSubpixel(&font.mInfo, glyphPixels.data(), glyphWidth,
                                          glyphHeight, glyphWidth, scale, scale, shift, 0.0f,
                                          glyph.mIndex);
            const int originX = static_cast<int>(std::floor(glyph.mX)) + left;
            const int originY = baseline + top;
            for (int y = 0; y < glyphHeight; ++y) {
                const int targetY = originY + y;
                // A glyph's ink can reach past the line's advance or the font's ascent and
                // descent, so pixels outside the picture are dropped.
                if (targetY < 0 || targetY >= height) {
                    continue;
                }
                for (int x = 0; x < glyphWidth; ++x) {
                    const int targetX = originX + x;
                    if (targetX < 0 || targetX >= width) {
                        continue;
                    }
                    unsigned char& cell = coverage[static_cast<std::size_t>(targetY) * width + targetX];
                    // Where neighbouring glyphs overlap the stronger coverage wins, which can't
                    // overflow a byte and keeps one glyph's empty corner from erasing another's
                    // ink.
                    cell = std::max(cell, glyphPixels[static_cast<std::size_t>(y) * glyphWidth + x]);
                }
            }
        }
    }
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    // One running index covers the picture because the surface's rows have no padding (pitch is
    // width * 4). Coverage 128 becomes 0x80FFFFFF; uncovered pixels are white too, with alpha 0.
    for (std::size_t at = 0; at < coverage.size(); ++at) {
        pixels[at] = (Uint32{coverage[at]} << 24) | 0x00FFFFFFu;
    }
    return surface;
}

} // namespace velmora::engine
