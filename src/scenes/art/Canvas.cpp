/*
 * Turns shapes into pixels by sampling their signed distance at pixel centres, and stacks the
 * results in a float buffer. Both fill and composite end in blend, the one place that writes
 * pixels, so the premultiplied form is kept there. Colours enter blend and leave pixel in straight
 * form, and toSprite divides the alpha out once more when it makes bytes.
 */
#include "scenes/art/Canvas.h"

#include <cassert>
#include <cmath>

namespace velmora::scenes::art {

// Negative sizes count as zero before the unsigned product, which would otherwise wrap to a huge
// allocation where asserts are compiled out. The zeroed buffer is a fully transparent picture.
Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height),
      mPixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4,
              0.0f) {
    assert(width > 0 && height > 0);
}

void Canvas::fill(const Shape& shape, const Paint& paint, float opacity, float softness) {
    // The ramp reaches half of `softness` beyond the edge, so the bounds are widened before they
    // are cut to the canvas.
    const Box area = shape.bounds().grown(softness + 1.0f).intersected(box());
    if (area.isEmpty() || opacity <= 0.0f) {
        return;
    }
    const int left = static_cast<int>(std::floor(area.left));
    const int top = static_cast<int>(std::floor(area.top));
    const int right = static_cast<int>(std::ceil(area.right));
    const int bottom = static_cast<int>(std::ceil(area.bottom));
    // The lower limit avoids a division by zero; softness 0 then gives a practically hard edge.
    const float ramp = 1.0f / std::max(softness, 1e-3f);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A centre exactly on the edge gets half coverage. With softness 4, one pixel outside
            // gives 0.5 - 0.25 = 0.25, and two pixels outside gives nothing.
            const float coverage = std::clamp(0.5f - shape.distance(centre) * ramp, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blend(x, y, paint.at(centre), coverage * opacity);
            }
        }
    }
}

void Canvas::composite(const Canvas& layer, const Shape& clip) {
    assert(layer.mWidth == mWidth && layer.mHeight == mHeight);
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            const float coverage = std::clamp(
                0.5f - clip.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                // The layer's own alpha is multiplied by the clip's coverage in blend, so its
                // see-through parts leave this canvas unchanged.
                blend(x, y, layer.pixel(x, y), coverage);
            }
        }
    }
}

void Canvas::blend(int x, int y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
        return;
    }
    const float alpha = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (alpha <= 0.0f) {
        return;
    }
    float* target = &mPixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                              static_cast<std::size_t>(x)) * 4];
    // White at alpha 0.5 over opaque black stores 0.5 in the colour channels and 0.5 + 1 * 0.5 = 1
    // in alpha.
    const float keep = 1.0f - alpha;
    target[0] = colour.r * alpha + target[0] * keep;
    target[1] = colour.g * alpha + target[1] * keep;
    target[2] = colour.b * alpha + target[2] * keep;
    target[3] = alpha + target[3] * keep;
}

Rgba Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
        return {};
    }
    const float* source = &mPixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                                    static_cast<std::size_t>(x)) * 4];
    const float alpha = source[3];
    if (alpha <= 0.0f) {
        return {};
    }
    return {source[0] / alpha, source[1] / alpha, source[2] / alpha, alpha};
}

engine::Sprite Canvas::toSprite(engine::SliceBorder border) const {
    engine::Sprite sprite;
    sprite.mWidth = mWidth;
    sprite.mHeight = mHeight;
    sprite.mBorder = border;
    sprite.mPixels.resize(mPixels.size());
    const auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t at = 0; at < mPixels.size(); at += 4) {
        const float alpha = mPixels[at + 3];
        // Fully transparent pixels have no colour to recover, so they become four zero bytes
        // instead of dividing by zero.
        const float unpremultiply = alpha > 0.0f ? 1.0f / alpha : 0.0f;
        sprite.mPixels[at] = toByte(mPixels[at] * unpremultiply);
        sprite.mPixels[at + 1] = toByte(mPixels[at + 1] * unpremultiply);
        sprite.mPixels[at + 2] = toByte(mPixels[at + 2] * unpremultiply);
        sprite.mPixels[at + 3] = toByte(alpha);
    }
    return sprite;
}

} // namespace velmora::scenes::art
