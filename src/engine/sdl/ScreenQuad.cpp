/*
 * Turns rectangles on placed objects into window quads, and quads into the box form that a
 * rotating blit takes. It also builds radial fills in unit coordinates, first as an outline
 * running clockwise from the top, then cut into convex pieces that a quad can map into the window.
 */
#include "engine/sdl/ScreenQuad.h"

#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::engine {

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

float length(Vector2 v) {
    return std::hypot(v.x, v.y);
}

float cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

ScreenQuad projectRect(const WorldPlacement& placement, Vector2 centre, Vector2 size,
                       const Letterbox& letterbox) {
    const Vector3 scale = placement.mScale;
    // Scale is applied before the turn, along the object's own axes; the other order would skew a
    // turned object with uneven scale.
    Vector3 offset{centre.x * scale.x, centre.y * scale.y, 0.0f};
    Vector3 axisX{size.x * 0.5f * scale.x, 0.0f, 0.0f};
    Vector3 axisY{0.0f, size.y * 0.5f * scale.y, 0.0f};
    if (placement.mRotated) {
        offset = placement.mRotation.apply(offset);
        axisX = placement.mRotation.apply(axisX);
        axisY = placement.mRotation.apply(axisY);
    }
    const float pixels = letterbox.mScale;
    ScreenQuad quad;
    quad.mCentre = letterbox.toWindow(
        {placement.mPosition.x + offset.x, placement.mPosition.y + offset.y});
    // Window y runs down.
    quad.mAxisX = {axisX.x * pixels, -axisX.y * pixels};
    // The axis to the top gets a negative y: a rectangle 1 unit high at 100 pixels per unit gives
    // (0, -50).
    quad.mAxisY = {axisY.x * pixels, -axisY.y * pixels};
    return quad;
}

TurnedBox turnedBox(const ScreenQuad& quad) {
    TurnedBox box;
    box.mCentre = quad.mCentre;
    const float lengthX = length(quad.mAxisX);
    const float lengthY = length(quad.mAxisY);
    // A zero-length axis would divide by zero below; the default box returned here reports itself
    // empty.
    if (lengthX <= 0.0f || lengthY <= 0.0f) {
        return box;
    }
    // The area of the (possibly slanted) quad is kept: the side across the axis that
    // sets the turn is its area over that axis's length.
    const float area = std::fabs(cross(quad.mAxisX, quad.mAxisY));
    box.mHeight = 2.0f * lengthY;
    // With axes (30, 10) and (0, -20) the cross product is 600 in size, so the box is 40 high and
    // 2 * 600 / 20 = 60 wide, the slanted quad's area of 2400.
    box.mWidth = 2.0f * area / lengthY;
    // Unturned, the top axis points up the window (0, -1): that is angle 0.
    box.mAngle = std::atan2(quad.mAxisY.x, -quad.mAxisY.y) * kDegreesPerRadian;
    return box;
}

std::vector<Vector2> radialFillOutline(float amount) {
    std::vector<Vector2> outline;
    // Written as a negation so that NaN also gives an empty outline.
    if (!(amount > 0.0f)) {
        return outline;
    }
    const float turn = std::min(amount, 1.0f) * 2.0f * std::numbers::pi_v<float>;
    // Where a ray from the centre at `angle` (clockwise from the top) meets the square.
    const auto edgePoint = [](float angle) {
        const Vector2 direction{std::sin(angle), std::cos(angle)};
        // Stretches the direction until its larger component is 0.5, which puts the point on the
        // square's edge.
        const float reach = 0.5f / std::max(std::fabs(direction.x), std::fabs(direction.y));
        return direction * reach;
    };
    outline.push_back({0.0f, 0.5f});
    const Vector2 corners[] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}};
    for (int corner = 0; corner < 4; ++corner) {
        const float cornerAngle =
            (0.25f + 0.5f * static_cast<float>(corner)) * std::numbers::pi_v<float>;
        // Strictly less, so a fill ending exactly on a corner gets that point once, from
        // edgePoint. For amount 0.25 the turn is 90 degrees: the corner at 45 is passed and the
        // end is (0.5, 0).
        if (cornerAngle < turn) {
            outline.push_back(corners[corner]);
        }
    }
    // A full turn reuses the exact start point, so rounding cannot leave a sliver open.
    outline.push_back(amount >= 1.0f ? Vector2{0.0f, 0.5f} : edgePoint(turn));
    return outline;
}

std::vector<std::vector<Vector2>> radialFillPolygons(float amount) {
    std::vector<std::vector<Vector2>> polygons;
    const std::vector<Vector2> outline = radialFillOutline(amount);
    if (outline.size() < 2) {
        return polygons;
    }
    const Vector2 centre{0.0f, 0.0f};
    const Vector2 bottom{0.0f, -0.5f};
    if (amount <= 0.5f) {
        polygons.push_back({centre});
        polygons.back().insert(polygons.back().end(), outline.begin(), outline.end());
        return polygons;
    }
    // The right half: top, the two right corners, the bottom.
    polygons.push_back({centre, outline[0], outline[1], outline[2], bottom});
    polygons.push_back({centre, bottom});
    // Past half a turn the outline has at least four points, so skipping three is valid. At 0.75
    // this piece is centre, bottom, the lower left corner and (-0.5, 0).
    polygons.back().insert(polygons.back().end(), outline.begin() + 3, outline.end());
    return polygons;
}

} // namespace velmora::engine
