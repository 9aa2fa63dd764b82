/*
 * Answers which colour a fill has at a given point. The factories store what each kind needs in
 * mOrigin and mAxis, at() reduces a point to a position along the gradient, and alongStops()
 * blends the neighbouring stops. Stops must be in ascending order and there must be at least one.
 */
#include "scenes/art/Paint.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace velmora::scenes::art {

Paint::Paint(Kind kind, Point origin, Point axis, std::vector<ColourStop> stops)
    : mKind(kind), mOrigin(origin), mAxis(axis), mStops(std::move(stops)) {
    assert(!mStops.empty());
}

Paint Paint::linear(Point from, Point to, std::vector<ColourStop> stops) {
    const Point direction = to - from;
    const float span = dot(direction, direction);
    // Dividing by the squared length makes at() a single dot product: from (0, 0) to (0, 64), y =
    // 16 gives 0.25. Equal end points give a zero axis, hence the first position everywhere.
    return Paint(Kind::Linear, from, span > 0.0f ? direction * (1.0f / span) : Point{}, std::move(stops));
}

Paint Paint::radial(Point centre, float radius, std::vector<ColourStop> stops) {
    return Paint(Kind::Radial, centre, {std::max(radius, 1e-3f), 0.0f}, std::move(stops));
}

Paint Paint::conic(Point centre, float startDegrees, std::vector<ColourStop> stops) {
    return Paint(Kind::Conic, centre, {startDegrees, 0.0f}, std::move(stops));
}

Rgba Paint::at(Point p) const {
    switch (mKind) {
    case Kind::Solid: return mStops.front().mColour;
    case Kind::Linear: return alongStops(dot(p - mOrigin, mAxis));
    case Kind::Radial: return alongStops(length(p - mOrigin) / mAxis.x);
    case Kind::Conic: {
        const Point offset = p - mOrigin;
        const float degrees = std::atan2(offset.y, offset.x) * 180.0f / 3.14159265f - mAxis.x;
        // Subtracting the floor wraps the turn into 0..1: with a start of 90 degrees, a point at 0
        // degrees gives -0.25 and so 0.75.
        return alongStops(degrees / 360.0f - std::floor(degrees / 360.0f));
    }
    }
    return mStops.front().mColour;
}

// Positions outside the stops take the nearest end colour. Two stops at the same position make a
// hard edge.
Rgba Paint::alongStops(float t) const {
    if (t <= mStops.front().mAt) {
        return mStops.front().mColour;
    }
    for (std::size_t i = 1; i < mStops.size(); ++i) {
        if (t <= mStops[i].mAt) {
            const ColourStop& before = mStops[i - 1];
            const ColourStop& after = mStops[i];
            const float span = after.mAt - before.mAt;
            return mix(before.mColour, after.mColour, span > 0.0f ? (t - before.mAt) / span : 1.0f);
        }
    }
    return mStops.back().mColour;
}

} // namespace velmora::scenes::art
