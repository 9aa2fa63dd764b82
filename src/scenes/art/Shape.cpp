/*
 * Builds shapes as functions from a point to a signed distance, each paired with a bounding box
 * worked out alongside it. The basic shapes measure from their own geometry. The combining and
 * transforming methods capture copies of their operands' functions and wrap them, so a result
 * outlives its parts, and every further step adds a call for each point measured. A change to a
 * distance formula usually needs a matching change to the box beside it.
 */
#include "scenes/art/Shape.h"

#include <cassert>
#include <utility>

namespace velmora::scenes::art {

namespace {

float distanceToSegment(Point p, Point from, Point to) {
    const Point along = to - from;
    const Point offset = p - from;
    const float span = dot(along, along);
    // Clamping makes points beyond an end measure to that end, which gives lines their round caps.
    // A segment of no length would divide by zero, so it is measured as a single point.
    const float t = span > 0.0f ? std::clamp(dot(offset, along) / span, 0.0f, 1.0f) : 0.0f;
    return length(offset - along * t);
}

Box boundsOf(const std::vector<Point>& points) {
    // The list must not be empty. Starting from the first point, not from a zero box, keeps the
    // origin from being drawn into the bounds.
    Box box{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const Point& point : points) {
        box = box.united({point.x, point.y, point.x, point.y});
    }
    return box;
}

} // namespace

Shape::Shape(Distance distance, Box bounds) : mDistance(std::move(distance)), mBounds(bounds) {}

Shape Shape::circle(Point centre, float radius) {
    return Shape([centre, radius](Point p) { return length(p - centre) - radius; },
                 Box::around(centre, radius, radius));
}

Shape Shape::ellipse(Point centre, float radiusX, float radiusY) {
    // A close estimate of the distance (exact on the axes), good for a soft edge.
    return Shape(
        [centre, radiusX, radiusY](Point p) {
            const Point q = p - centre;
            const float k0 = length({q.x / radiusX, q.y / radiusY});
            const float k1 = length({q.x / (radiusX * radiusX), q.y / (radiusY * radiusY)});
            // At the centre both lengths are zero and the formula below would be 0 / 0; the
            // nearest edge there is the smaller radius away.
            if (k1 <= 0.0f) {
                return -std::min(radiusX, radiusY);
            }
            // With radii 4 and 2, a point 6 to the right has k0 = 1.5 and k1 = 0.375, giving 2,
            // the true distance on that axis.
            return k0 * (k0 - 1.0f) / k1;
        },
        Box::around(centre, radiusX, radiusY));
}

Shape Shape::roundedBox(Box box, float radius) {
    const Point centre = box.centre();
    const float halfWidth = box.width() * 0.5f;
    const float halfHeight = box.height() * 0.5f;
    // A radius above half the shorter side is cut down to it: a 100 x 40 box asked for 26 gets 20
    // and becomes a pill.
    const float corner = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
    return Shape(
        [centre, halfWidth, halfHeight, corner](Point p) {
            // Measures from an inner box shrunk by the corner radius, which is subtracted again at
            // the end; this is what rounds the corners. At the centre of that 100 x 40 pill qx is
            // -30 and qy is 0, so the result is -20.
            const float qx = std::fabs(p.x - centre.x) - (halfWidth - corner);
            const float qy = std::fabs(p.y - centre.y) - (halfHeight - corner);
            const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - corner;
        },
        box);
}

Shape Shape::polygon(std::vector<Point> points) {
    assert(points.size() >= 3);
    // Taken before the lambda moves the points away.
    const Box bounds = boundsOf(points);
    return Shape(
        [points = std::move(points)](Point p) {
            // Distances stay squared through the loop, so a single root at the end is enough.
            float nearest = dot(p - points[0], p - points[0]);
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is covered without
            // repeating the first point.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point edge = points[j] - points[i];
                const Point offset = p - points[i];
                const float span = dot(edge, edge);
                const float t = span > 0.0f ? std::clamp(dot(offset, edge) / span, 0.0f, 1.0f) : 0.0f;
                const Point gap = offset - edge * t;
                nearest = std::min(nearest, dot(gap, gap));
                // Counts edges that cross the horizontal through p to its right; an odd count
                // means inside. One end is compared with >= and the other with <, so a corner
                // exactly level with p is not counted twice where the outline passes through it.
                const bool above = p.y >= points[i].y;
                const bool below = p.y < points[j].y;
                const bool left = edge.x * offset.y > edge.y * offset.x;
                if ((above && below && left) || (!above && !below && !left)) {
                    inside = !inside;
                }
            }
            const float distance = std::sqrt(nearest);
            return inside ? -distance : distance;
        },
        bounds);
}

Shape Shape::capsule(Point from, Point to, float width) {
    const float half = width * 0.5f;
    return Shape([from, to, half](Point p) { return distanceToSegment(p, from, to) - half; },
                 Box{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                     std::max(from.y, to.y)}
                     .grown(half));
}

Shape Shape::polyline(std::vector<Point> points, float width) {
    assert(points.size() >= 2);
    const float half = width * 0.5f;
    const Box bounds = boundsOf(points).grown(half);
    return Shape(
        [points = std::move(points), half](Point p) {
            // The first segment seeds the minimum, hence the need for two points. Taking the
            // nearest segment rounds the joints.
            float nearest = distanceToSegment(p, points[0], points[1]);
            for (std::size_t i = 2; i < points.size(); ++i) {
                nearest = std::min(nearest, distanceToSegment(p, points[i - 1], points[i]));
            }
            return nearest - half;
        },
        bounds);
}

Shape Shape::star(Point centre, float outerRadius, float innerRadius, int points) {
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float radius = i % 2 == 0 ? outerRadius : innerRadius;
        // Tips and notches alternate: 5 tips make 10 corners, 36 degrees apart.
        corners.push_back(onCircle(centre, radius, -90.0f + 180.0f * static_cast<float>(i) /
                                                                static_cast<float>(points)));
    }
    return polygon(std::move(corners));
}

Shape Shape::operator|(const Shape& other) const {
    // Inside an overlap the value can be shallower than the true depth: circles of radius 5
    // centred 8 apart give -1 midway, though the edge is 3 away. Wide outlines or shrinking
    // applied after a union will show this.
    return Shape([a = mDistance, b = other.mDistance](Point p) { return std::min(a(p), b(p)); },
                 mBounds.united(other.mBounds));
}

Shape Shape::operator-(const Shape& other) const {
    // Negating b swaps its inside and outside. Cutting adds no area, so the box stays as it was.
    return Shape([a = mDistance, b = other.mDistance](Point p) { return std::max(a(p), -b(p)); },
                 mBounds);
}

Shape Shape::operator&(const Shape& other) const {
    return Shape([a = mDistance, b = other.mDistance](Point p) { return std::max(a(p), b(p)); },
                 mBounds.intersected(other.mBounds));
}

Shape Shape::outline(float width) const {
    const float half = width * 0.5f;
    return Shape([a = mDistance, half](Point p) { return std::fabs(a(p)) - half; }, mBounds.grown(half));
}

Shape Shape::grown(float amount) const {
    // A shrunk shape keeps its old box, which is larger than needed but still holds it.
    return Shape([a = mDistance, amount](Point p) { return a(p) - amount; },
                 mBounds.grown(std::max(amount, 0.0f)));
}

Shape Shape::moved(Point offset) const {
    return Shape([a = mDistance, offset](Point p) { return a(p - offset); },
                 {mBounds.left + offset.x, mBounds.top + offset.y, mBounds.right + offset.x,
                  mBounds.bottom + offset.y});
}

Shape Shape::scaled(float factor, Point origin) const {
    assert(factor > 0.0f);
    const auto map = [origin, factor](float value, float centre) { return centre + (value - centre) * factor; };
    // The point is mapped back to the unscaled shape, and the distance multiplied up again so that
    // soft edges keep their width in pixels. With factor 2 about zero, a circle of radius 10
    // measured at 24 gives (12 - 10) * 2 = 4.
    return Shape([a = mDistance, factor, origin](Point p) { return a(origin + (p - origin) * (1.0f / factor)) * factor; },
                 {map(mBounds.left, origin.x), map(mBounds.top, origin.y), map(mBounds.right, origin.x),
                  map(mBounds.bottom, origin.y)});
}

Shape Shape::mirroredX(float axis) const {
    // Mirroring swaps the sides of the box: 10..30 about axis 50 becomes 70..90.
    return Shape([a = mDistance, axis](Point p) { return a({2.0f * axis - p.x, p.y}); },
                 {2.0f * axis - mBounds.right, mBounds.top, 2.0f * axis - mBounds.left, mBounds.bottom});
}

} // namespace velmora::scenes::art
