/*
 * Computes the cloth grounds pixel by pixel and draws the pile's place with shapes on a Canvas.
 * For a cloth pixel, the distance from the middle picks a colour between centre and edge, and one
 * brightness factor then adds grain, blotches and the optional line. The noise depends only on
 * seed and position, so equal style and size give an equal picture.
 */
#include "scenes/art/FeltPainter.h"

#include "scenes/art/Canvas.h"
#include "scenes/art/Noise.h"

#include <cmath>
#include <vector>

namespace velmora::scenes::art {

ClothStyle tableFeltStyle() { return {Rgba::bytes(34, 128, 74), Rgba::bytes(10, 58, 34), true, 7}; }

ClothStyle titleGroundStyle() { return {Rgba::bytes(36, 78, 138), Rgba::bytes(10, 22, 50), false, 13}; }

engine::Sprite paintCloth(const ClothStyle& style, int width, int height) {
    engine::Sprite sprite;
    sprite.mWidth = width;
    sprite.mHeight = height;
    // Four bytes per pixel; widening before the multiplication keeps the product out of int range
    // limits. The write pointer below relies on this exact size.
    sprite.mPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const Noise noise(style.mSeed);
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    // The playing area's line: an ellipse a little inside the screen, with its coverage
    // from the approximate distance of a point (from the middle) to it. Most pixels are
    // far from it and are told apart by a cheap test first.
    const float lineX = halfWidth * 0.86f;
    const float lineY = halfHeight * 0.78f;
    const float lineHalfWidth = std::max(1.5f, static_cast<float>(height) * 0.0016f);
    // The cheap test works in units of k0, which is 1 on the ellipse. At height 1080 lineY is
    // 421.2 and the half width 1.728, so pixels with k0 more than about 0.026 from 1 skip the
    // second square root.
    const float nearLine = 4.0f * (lineHalfWidth + 1.0f) / lineY;
    const auto lineCoverage = [=](float px, float py) {
        const float k0 = std::sqrt(px * px / (lineX * lineX) + py * py / (lineY * lineY));
        if (std::fabs(k0 - 1.0f) > nearLine) {
            return 0.0f;
        }
        const float k1 = std::sqrt(px * px / (lineX * lineX * lineX * lineX) + py * py / (lineY * lineY * lineY * lineY));
        // Dividing by k1 turns the difference in k0 into pixels; straight above the middle this
        // gives exactly the gap to lineY. The test on k1 avoids 0 / 0 at the very middle.
        const float distance = k1 > 0.0f ? std::fabs(k0 * (k0 - 1.0f) / k1) : lineY;
        return std::clamp(lineHalfWidth + 0.5f - distance, 0.0f, 1.0f);
    };
    // Blotches: smooth noise on a lattice kCell pixels apart. Each row needs the lattice
    // values already blended between the two lattice rows around it, once per column.
    constexpr float kCell = 96.0f;
    // The blend reads column + 1, so the lattice must reach past the last pixel: width 1920 gives
    // 22 entries, and x = 1919 reads entries 19 and 20.
    const int columns = static_cast<int>(std::ceil(static_cast<float>(width) / kCell)) + 2;
    std::vector<float> rowLattice(static_cast<std::size_t>(columns));
    // The curve is flat at 0 and 1, so no creases show along lattice lines.
    const auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    std::uint8_t* out = sprite.mPixels.data();
    for (int y = 0; y < height; ++y) {
        const float dy = (static_cast<float>(y) + 0.5f - halfHeight) / halfHeight;
        const float latticeY = static_cast<float>(y) / kCell;
        const int row = static_cast<int>(latticeY);
        const float t = ease(latticeY - static_cast<float>(row));
        for (int column = 0; column < columns; ++column) {
            const float top = noise.grain(column, row);
            rowLattice[static_cast<std::size_t>(column)] = top + (noise.grain(column, row + 1) - top) * t;
        }
        for (int x = 0; x < width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - halfWidth) / halfWidth;
            // 0 in the middle, 0.62 at the top edge and about 0.5 at the sides; corners would
            // reach 1.116 and are capped at 1.
            const float reach = std::min(1.0f, (dx * dx * 0.8f + dy * dy) * 0.62f);
            const float latticeX = static_cast<float>(x) / kCell;
            const int column = static_cast<int>(latticeX);
            const float left = rowLattice[static_cast<std::size_t>(column)];
            const float blotch = left + (rowLattice[static_cast<std::size_t>(column) + 1] - left) *
                                            ease(latticeX - static_cast<float>(column));
            // Grain of the cloth and slow blotches.
            float shade = 1.0f + (noise.grain(x, y) - 0.5f) * 0.07f + (blotch - 0.5f) * 0.08f;
            if (style.mPlayingAreaLine) {
                // Brightening the cloth by up to a tenth, instead of painting over it, lets the
                // grain show through the line.
                shade += 0.10f * lineCoverage(dx * halfWidth, dy * halfHeight);
            }
            const Rgba colour = mix(style.mCentre, style.mEdge, reach);
            *out++ = toByte(colour.r * shade);
            *out++ = toByte(colour.g * shade);
            *out++ = toByte(colour.b * shade);
            *out++ = 255;
        }
    }
    return sprite;
}

engine::Sprite paintPilePlace(int width, int height) {
    Canvas canvas(width, height);
    const Shape place = Shape::roundedBox(canvas.box().grown(-2.0f), static_cast<float>(width) * 0.09f);
    canvas.fill(place, WHITE.withAlpha(0.07f));
    canvas.fill(place.outline(2.5f), WHITE.withAlpha(0.32f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
