/*
 * Flattens lines and curves into one growing list of points, where a curve starts from the last
 * point stored, so the order of the chained calls decides the outline.
 */
#include "scenes/art/Path.h"

namespace velmora::scenes::art {

namespace {

// One piece per 3 pixels of the control polygon's length, at least 4.
int piecesFor(float polygonLength) {
    // A control polygon 90 long gives 30 pieces; one shorter than 15 gets the minimum of 4.
    return std::max(4, static_cast<int>(polygonLength / 3.0f));
}

} // namespace

Path& Path::lineTo(Point to) {
    mPoints.push_back(to);
    return *this;
}

Path& Path::quadTo(Point control, Point to) {
    const Point from = mPoints.back();
    const int pieces = piecesFor(length(control - from) + length(to - control));
    // Starts at 1 because the list already holds the start point. At the last step t is exactly 1,
    // so the curve ends on `to` and the next call continues from there.
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float u = 1.0f - t;
        mPoints.push_back(from * (u * u) + control * (2.0f * u * t) + to * (t * t));
    }
    return *this;
}

Path& Path::cubicTo(Point first, Point second, Point to) {
    const Point from = mPoints.back();
    const int pieces = piecesFor(length(first - from) + length(second - first) + length(to - second));
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float u = 1.0f - t;
        mPoints.push_back(from * (u * u * u) + first * (3.0f * u * u * t) + second * (3.0f * u * t * t) +
                          to * (t * t * t));
    }
    return *this;
}

} // namespace velmora::scenes::art
