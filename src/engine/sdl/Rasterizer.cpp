/*
 * Paints convex polygons into a block of 32-bit pixels on the CPU. Pictures first become
 * premultiplied PixelImage data; the fill functions then hand a span callback to scanPolygon,
 * which decides row by row which pixels are covered. The flat fill writes or blends a single
 * colour, while the textured fill turns the quad into a linear window-to-texel map and walks it in
 * fixed point. Blending relies on colour channels that do not exceed their alpha, which
 * premultiplied and the tint factors both maintain.
 */
#include "engine/sdl/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace velmora::engine {

namespace {

// 0..255 to a factor of 0..256, so x * f >> 8 keeps 255 as 255.
inline std::uint32_t factor(std::uint32_t value) {
    // Adds 1 from 128 upwards: 127 stays 127, 128 becomes 129 and 255 becomes 256, so full
    // strength is an exact identity after the shift by 8.
    return value + (value >> 7);
}

// Both red-blue and alpha-green pairs of a pixel times f / 256, two channels a multiply.
inline std::uint32_t scalePixel(std::uint32_t pixel, std::uint32_t f) {
    // With f at most 256, a channel product is at most 255 * 256 = 0xFF00, which fits in 16 bits,
    // so blue cannot carry into red. A larger f would break this.
    const std::uint32_t redBlue = ((pixel & 0x00FF00FFu) * f >> 8) & 0x00FF00FFu;
    // Alpha and green are moved down before the multiply, so the product already sits in their
    // final bit positions and needs a mask but no shift back.
    const std::uint32_t alphaGreen = (((pixel >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

// Premultiplied source over destination.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
    // The plain addition below has no clamp. It stays within 255 per channel because the source's
    // colours are at most its alpha: alpha 127 over white gives 127 + (255 * 129 >> 8) = 127 + 128
    // = 255. Alpha 0 leaves the destination unchanged, since the factor is then 256.
    const std::uint32_t alpha = source >> 24;
    if (alpha == 255) {
        return source;
    }
    return source + scalePixel(destination, 256 - factor(alpha));
}

// Each channel of a premultiplied pixel times the tint's (colour and alpha).
inline std::uint32_t tinted(std::uint32_t pixel, const std::uint32_t (&tint)[4]) {
    const std::uint32_t a = ((pixel >> 24) * tint[3]) >> 8;
    const std::uint32_t r = (((pixel >> 16) & 0xFFu) * tint[0]) >> 8;
    const std::uint32_t g = (((pixel >> 8) & 0xFFu) * tint[1]) >> 8;
    const std::uint32_t b = ((pixel & 0xFFu) * tint[2]) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Rounds down yet keeps each colour at or below alpha: red 255 at alpha 128 gives 255 * 129 >> 8 =
// 128. The result is packed as ARGB.
std::uint32_t premultiplied(SDL_Color colour) {
    const std::uint32_t f = factor(colour.a);
    return (static_cast<std::uint32_t>(colour.a) << 24) | (((colour.r * f) >> 8) << 16) |
           (((colour.g * f) >> 8) << 8) | ((colour.b * f) >> 8);
}

// Walks the rows of a convex polygon inside the clip, calling span(row, first, end) for the
// pixels whose centres lie inside.
template <typename Span>
void scanPolygon(const RasterTarget& target, const Vector2* points, int count, Span&& span) {
    // Fewer than three points enclose no area, and the reads of points[0] below need at least one
    // point.
    if (count < 3) {
        return;
    }
    float top = points[0].y;
    float bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    const SDL_Rect& clip = target.mClip;
    // A row belongs to the polygon when its centre, row + 0.5, lies in [top, bottom). With top
    // 10.2 and bottom 12.5 the rows are 10 and 11; row 12, centred exactly on the bottom, is left
    // to a polygon below. The clip must lie inside the target's pixels, because no later step
    // checks the bounds.
    const int firstRow = std::max(clip.y, static_cast<int>(std::ceil(top - 0.5f)));
    const int endRow =
        std::min(clip.y + clip.h, static_cast<int>(std::ceil(bottom - 0.5f)));
    for (int row = firstRow; row < endRow; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        float left = 1e30f;
        float right = -1e30f;
        for (int i = 0; i < count; ++i) {
            const Vector2 a = points[i];
            const Vector2 b = points[(i + 1) % count];
            // The half-open test counts a vertex lying on the centre line for one side only, so
            // neighbouring edges agree about it. It also rejects horizontal edges, which keeps the
            // division below away from zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                // Keeping just the outermost crossings is what requires convexity: a gap in a
                // concave shape would be filled in.
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // No edge crossed this row, so both bounds still hold their huge start values, which must
        // not reach the integer conversions below.
        if (left > right) {
            continue;
        }
        const int first = std::max(clip.x, static_cast<int>(std::ceil(left - 0.5f)));
        const int end = std::min(clip.x + clip.w, static_cast<int>(std::ceil(right - 0.5f)));
        if (first < end) {
            span(row, first, end);
        }
    }
}

// Where a span reads its texels: the picture and the part of it that may be read.
struct Sampler {
    // Borrowed from the PixelImage, which must stay alive and unchanged while spans are drawn.
    const std::uint32_t* mPixels;
    int mWidth;
    // Inclusive limits in texels, taken from the source rectangle rather than the whole picture,
    // so neighbouring parts of a sheet do not bleed in.
    int mFirstX, mLastX, mFirstY, mLastY;
};

// Picked once per polygon and turned into a template argument, so the choice costs nothing per
// pixel.
enum class SpanMode { Copy, Blend, TintBlend };

// One row of a textured polygon. Everything the loop reads is passed by value and the
// output cannot alias the picture, so the loop keeps it all in registers.
template <SpanMode Mode>
void texturedSpan(std::uint32_t* __restrict out, int count, const Sampler sampler,
                  std::int32_t u, std::int32_t v, const std::int32_t stepU,
                  const std::int32_t stepV, const std::uint32_t (&tintFactors)[4]) {
    const std::uint32_t* __restrict pixels = sampler.mPixels;
    const int width = sampler.mWidth;
    const int firstX = sampler.mFirstX;
    const int lastX = sampler.mLastX;
    const int firstY = sampler.mFirstY;
    const int lastY = sampler.mLastY;
    const std::uint32_t tint[4] = {tintFactors[0], tintFactors[1], tintFactors[2],
                                   tintFactors[3]};
    for (int x = 0; x < count; ++x, u += stepU, v += stepV) {
        // u and v are 16.16 fixed point and the shift rounds down, also for negatives. The clamp
        // catches positions that rounding puts just outside the source, such as -1 at the left
        // edge.
        const int tx = std::clamp(u >> 16, firstX, lastX);
        const int ty = std::clamp(v >> 16, firstY, lastY);
        const std::uint32_t texel = pixels[ty * width + tx];
        if constexpr (Mode == SpanMode::Copy) {
            out[x] = texel;
        } else if constexpr (Mode == SpanMode::Blend) {
            out[x] = over(texel, out[x]);
        } else {
            out[x] = over(tinted(texel, tint), out[x]);
        }
    }
}

} // namespace

PixelImage PixelImage::fromSprite(const Sprite& sprite) {
    PixelImage image;
    image.mWidth = sprite.mWidth;
    image.mHeight = sprite.mHeight;
    // Sprite pixels are four bytes each, in the order red, green, blue, alpha.
    image.mPixels.resize(sprite.mPixels.size() / 4);
    image.mOpaque = true;
    for (std::size_t at = 0; at < image.mPixels.size(); ++at) {
        const std::uint8_t* p = &sprite.mPixels[at * 4];
        image.mPixels[at] = premultiplied(SDL_Color{p[0], p[1], p[2], p[3]});
        // One pixel below full alpha clears the flag for the whole picture, and with it the plain
        // copy path.
        image.mOpaque = image.mOpaque && p[3] == 255;
    }
    return image;
}

PixelImage PixelImage::fromSurface(const SDL_Surface& surface) {
    PixelImage image;
    image.mWidth = surface.w;
    image.mHeight = surface.h;
    image.mPixels.resize(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h));
    // Left false without examining the alphas, so a picture made from a surface is always blended.
    image.mOpaque = false;
    for (int y = 0; y < surface.h; ++y) {
        // The pitch counts bytes and may include padding, so the row address is computed on bytes;
        // the copy in mPixels has no padding.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            const std::uint32_t value = row[x];
            image.mPixels[static_cast<std::size_t>(y * surface.w + x)] = premultiplied(
                SDL_Color{static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 8),
                          static_cast<Uint8>(value), static_cast<Uint8>(value >> 24)});
        }
    }
    return image;
}

void fillPolygon(const RasterTarget& target, const Vector2* points, int count, SDL_Color colour) {
    const std::uint32_t source = premultiplied(colour);
    scanPolygon(target, points, count, [&](int row, int first, int end) {
        std::uint32_t* out = target.mPixels + static_cast<std::ptrdiff_t>(row) * target.mPitch;
        if (colour.a == 255) {
            std::fill(out + first, out + end, source);
            return;
        }
        for (int x = first; x < end; ++x) {
            out[x] = over(source, out[x]);
        }
    });
}

void fillPolygonTextured(const RasterTarget& target, const Vector2* points, int count,
                         const PixelImage& image, const SDL_Rect& source, const ScreenQuad& quad,
                         SDL_Color tint) {
    // Window point -> unit coordinates of the quad -> texel, an affine map: solve
    // p - centre = 2u * axisX + 2v * axisY for (u, v).
    const Vector2 x2 = quad.mAxisX * 2.0f;
    const Vector2 y2 = quad.mAxisY * 2.0f;
    // Near zero when the quad has collapsed to a line or point. The map cannot be inverted then,
    // and there is nothing to fill.
    const float determinant = x2.x * y2.y - y2.x * x2.y;
    if (std::fabs(determinant) < 1e-6f || source.w <= 0 || source.h <= 0) {
        return;
    }
    const auto texel = [&](float px, float py) {
        const float dx = px - quad.mCentre.x;
        const float dy = py - quad.mCentre.y;
        const float u = (dx * y2.y - dy * y2.x) / determinant;
        const float v = (x2.x * dy - x2.y * dx) / determinant;
        return Vector2{static_cast<float>(source.x) + (u + 0.5f) * static_cast<float>(source.w),
                       static_cast<float>(source.y) + (0.5f - v) * static_cast<float>(source.h)};
    };
    // The map is affine, so its value at the window origin and its change per pixel right and down
    // describe it fully. An 80 x 40 source on an upright 40 x 20 quad gives stepX (2, 0) and stepY
    // (0, 2).
    const Vector2 origin = texel(0.0f, 0.0f);
    const Vector2 stepX = texel(1.0f, 0.0f) - origin;
    const Vector2 stepY = texel(0.0f, 1.0f) - origin;
    constexpr float kFixed = 65536.0f;
    // In 16.16 form a step of 2 texels is 131072. The 32-bit integer leaves room for texel
    // coordinates below 32768.
    const auto stepU = static_cast<std::int32_t>(stepX.x * kFixed);
    const auto stepV = static_cast<std::int32_t>(stepX.y * kFixed);
    const int lastX = source.x + source.w - 1;
    const int lastY = source.y + source.h - 1;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const bool copy = plain && image.mOpaque;
    // Premultiplied colours fade with the alpha too.
    const std::uint32_t alphaFactor = factor(tint.a);
    // Colour factors include the alpha because the texels are premultiplied: tint red 128 at alpha
    // 128 gives 129 * 129 >> 8 = 65. None exceeds alphaFactor, as the blend needs.
    const std::uint32_t tintFactors[4] = {factor(tint.r) * alphaFactor >> 8,
                                          factor(tint.g) * alphaFactor >> 8,
                                          factor(tint.b) * alphaFactor >> 8, alphaFactor};
    const Sampler sampler{image.mPixels.data(), image.mWidth, source.x, lastX, source.y, lastY};
    const SpanMode mode = copy ? SpanMode::Copy : plain ? SpanMode::Blend : SpanMode::TintBlend;
    scanPolygon(target, points, count, [&](int row, int first, int end) {
        std::uint32_t* out = target.mPixels + static_cast<std::ptrdiff_t>(row) * target.mPitch;
        // The start of a row is computed afresh from the pixel centre, so rounding in the
        // fixed-point steps builds up along one span but not from row to row.
        const float cx = static_cast<float>(first) + 0.5f;
        const float cy = static_cast<float>(row) + 0.5f;
        const auto u = static_cast<std::int32_t>((origin.x + cx * stepX.x + cy * stepY.x) * kFixed);
        const auto v = static_cast<std::int32_t>((origin.y + cx * stepX.y + cy * stepY.y) * kFixed);
        switch (mode) {
        case SpanMode::Copy:
            texturedSpan<SpanMode::Copy>(out + first, end - first, sampler, u, v, stepU, stepV,
                                         tintFactors);
            break;
        case SpanMode::Blend:
            texturedSpan<SpanMode::Blend>(out + first, end - first, sampler, u, v, stepU, stepV,
                                          tintFactors);
            break;
        case SpanMode::TintBlend:
            texturedSpan<SpanMode::TintBlend>(out + first, end - first, sampler, u, v, stepU,
                                              stepV, tintFactors);
            break;
        }
    });
}

} // namespace velmora::engine
