// Outlines drawn as a pen would: lines and curves, flattened into points, then used as a
// filled polygon or as a stroked line. Curves are cut into enough straight pieces that
// no corner shows at the sizes the sprites are painted.
#pragma once

#include "scenes/art/Shape.h"

#include <vector>

namespace velmora::scenes::art {

class Path {
public:
    explicit Path(Point start) : mPoints{start} {}

    Path& lineTo(Point to);
    Path& quadTo(Point control, Point to);
    Path& cubicTo(Point first, Point second, Point to);

    const std::vector<Point>& points() const { return mPoints; }
    Shape filled() const { return Shape::polygon(mPoints); }
    Shape stroked(float width) const { return Shape::polyline(mPoints, width); }

private:
    std::vector<Point> mPoints;
};

} // namespace velmora::scenes::art
