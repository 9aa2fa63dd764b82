// Shapes as signed distance functions: distance(p) is negative inside, positive outside
// and close to the true distance near the edge, so a canvas turns it straight into
// anti-aliased coverage (one pixel of soft edge). Shapes combine by union, difference and
// intersection, become outlines, and move or scale, which is how the painters build
// suit symbols and figures out of a few simple parts.
#pragma once

#include "scenes/art/Geometry.h"

#include <functional>
#include <vector>

namespace velmora::scenes::art {

class Shape {
public:
    using Distance = std::function<float(Point)>;

    // `bounds` must hold every point whose distance is below 0.5 (the painted area).
    Shape(Distance distance, Box bounds);

    float distance(Point p) const { return mDistance(p); }
    Box bounds() const { return mBounds; }

    static Shape circle(Point centre, float radius);
    static Shape ellipse(Point centre, float radiusX, float radiusY);
    static Shape roundedBox(Box box, float radius);
    // A closed polygon (either winding; even-odd inside test), at least three points.
    static Shape polygon(std::vector<Point> points);
    // A thick line with round ends.
    static Shape capsule(Point from, Point to, float width);
    // An open line through the points, `width` thick, round joints and ends.
    static Shape polyline(std::vector<Point> points, float width);
    // A regular star with `points` tips, the first pointing up.
    static Shape star(Point centre, float outerRadius, float innerRadius, int points);

    Shape operator|(const Shape& other) const; // union
    Shape operator-(const Shape& other) const; // this without other
    Shape operator&(const Shape& other) const; // intersection
    // A band `width` wide centred on the edge.
    Shape outline(float width) const;
    // Larger (or, negative, smaller) by `amount` on every side.
    Shape grown(float amount) const;
    Shape moved(Point offset) const;
    // Scaled by `factor` about `origin`.
    Shape scaled(float factor, Point origin) const;
    // Mirrored about the vertical line x = axis.
    Shape mirroredX(float axis) const;

private:
    Distance mDistance;
    Box mBounds;
};

} // namespace velmora::scenes::art
