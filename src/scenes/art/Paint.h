// What fills a shape: one colour, or a gradient along a line, out from a centre, or
// around a centre (by angle, for rings that brighten towards one side).
#pragma once

#include "scenes/art/Geometry.h"
#include "scenes/art/Rgba.h"

#include <vector>

namespace velmora::scenes::art {

struct ColourStop {
    float mAt = 0.0f; // 0..1 along the gradient
    Rgba mColour;
};

class Paint {
public:
    Paint(Rgba colour) : mKind(Kind::Solid), mStops{{0.0f, colour}} {} // NOLINT: a colour is a paint

    static Paint linear(Point from, Point to, std::vector<ColourStop> stops);
    static Paint linear(Point from, Point to, Rgba first, Rgba last) {
        return linear(from, to, {{0.0f, first}, {1.0f, last}});
    }
    static Paint radial(Point centre, float radius, std::vector<ColourStop> stops);
    static Paint radial(Point centre, float radius, Rgba inner, Rgba outer) {
        return radial(centre, radius, {{0.0f, inner}, {1.0f, outer}});
    }
    // By angle clockwise from `startDegrees` (0 is to the right), one full turn 0..1.
    static Paint conic(Point centre, float startDegrees, std::vector<ColourStop> stops);

    Rgba at(Point p) const;

private:
    enum class Kind { Solid, Linear, Radial, Conic };

    Paint(Kind kind, Point origin, Point axis, std::vector<ColourStop> stops);
    Rgba alongStops(float t) const;

    Kind mKind;
    Point mOrigin;
    Point mAxis; // linear: the direction scaled by 1 / length²; radial: (radius, 0); conic: (start, 0)
    std::vector<ColourStop> mStops;
};

} // namespace velmora::scenes::art
