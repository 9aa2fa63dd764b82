// An RGBA picture being painted: shapes are filled with paints, their soft edges giving
// anti-aliasing, and blended over what is there ("over" compositing on premultiplied
// floating-point channels, so many thin layers keep their colour). The result becomes an
// engine sprite, optionally with a nine-slice border.
#pragma once

#include "engine/SpriteLibrary.h"
#include "scenes/art/Paint.h"
#include "scenes/art/Shape.h"

#include <vector>

namespace velmora::scenes::art {

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    Box box() const { return {0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
    Point centre() const { return box().centre(); }

    // Paints the shape: full coverage inside, a ramp `softness` pixels wide across the edge
    // (1 for a crisp anti-aliased edge, more for glows and shadows), times `opacity`.
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, float softness = 1.0f);

    // Blends a layer of the same size over this canvas, seen only inside `clip` (with its
    // soft edge): how figures are kept inside a frame or a round picture.
    void composite(const Canvas& layer, const Shape& clip);

    // Blends one colour over pixel (x, y) with the given coverage (0..1); outside the canvas
    // nothing happens.
    void blend(int x, int y, Rgba colour, float coverage);

    // The straight colour of a pixel (transparent outside the canvas).
    Rgba pixel(int x, int y) const;

    engine::Sprite toSprite(engine::SliceBorder border = {}) const;

private:
    int mWidth;
    int mHeight;
    std::vector<float> mPixels; // premultiplied R, G, B, A per pixel, rows top down
};

} // namespace velmora::scenes::art
