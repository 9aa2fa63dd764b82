// Drawing in design units: a figure is laid out once in a fixed box (say 120 x 150) and
// painted at whatever size the scene shows it, every shape and gradient point scaled by
// the same factor.
#pragma once

#include "scenes/art/Canvas.h"

#include <vector>

namespace velmora::scenes::art {

class Sketch {
public:
    // Design units map to canvas pixels by canvas width / designWidth.
    Sketch(Canvas& canvas, float designWidth)
        : mCanvas(canvas), mScale(static_cast<float>(canvas.width()) / designWidth) {}

    float scale() const { return mScale; }
    Canvas& canvas() { return mCanvas; }

    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f) {
        mCanvas.fill(place(shape), paint, opacity);
    }
    // A soft-edged fill (shadows, glows); softness in design units.
    void fillSoft(const Shape& shape, const Paint& paint, float softness, float opacity = 1.0f) {
        mCanvas.fill(place(shape), paint, opacity, std::max(1.0f, softness * mScale));
    }

    Shape place(const Shape& shape) const { return shape.scaled(mScale, {0.0f, 0.0f}); }
    Paint linear(Point from, Point to, Rgba first, Rgba last) const {
        return Paint::linear(from * mScale, to * mScale, first, last);
    }
    Paint linear(Point from, Point to, std::vector<ColourStop> stops) const {
        return Paint::linear(from * mScale, to * mScale, std::move(stops));
    }
    Paint radial(Point centre, float radius, Rgba inner, Rgba outer) const {
        return Paint::radial(centre * mScale, radius * mScale, inner, outer);
    }

private:
    Canvas& mCanvas;
    float mScale;
};

} // namespace velmora::scenes::art
