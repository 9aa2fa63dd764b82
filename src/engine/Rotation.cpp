/*
 * Builds a matrix from Euler angles, combines and applies matrices to column vectors, and recovers
 * angles from the cells. Identity, fromEuler, products and inverses all keep the rows
 * perpendicular and of unit length up to rounding, which toEuler and the transposing inverse
 * depend on.
 */
#include "engine/Rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::engine {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

float radians(float degrees) {
    return degrees * kRadiansPerDegree;
}

float degrees(float radians) {
    return radians / kRadiansPerDegree;
}

} // namespace

Rotation::Rotation() : mCells{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

Rotation Rotation::fromEuler(Vector3 angles) {
    // R = Ry * Rx * Rz, written out.
    const float cx = std::cos(radians(angles.x));
    const float sx = std::sin(radians(angles.x));
    const float cy = std::cos(radians(angles.y));
    const float sy = std::sin(radians(angles.y));
    const float cz = std::cos(radians(angles.z));
    const float sz = std::sin(radians(angles.z));
    // With z = 90 and the others 0, the first column becomes (0, 1, 0), so the x axis turns onto
    // the y axis.
    Rotation r;
    r.mCells[0][0] = cy * cz + sy * sx * sz;
    r.mCells[0][1] = -cy * sz + sy * sx * cz;
    r.mCells[0][2] = sy * cx;
    r.mCells[1][0] = cx * sz;
    r.mCells[1][1] = cx * cz;
    r.mCells[1][2] = -sx;
    r.mCells[2][0] = -sy * cz + cy * sx * sz;
    r.mCells[2][1] = sy * sz + cy * sx * cz;
    r.mCells[2][2] = cy * cx;
    return r;
}

Vector3 Rotation::toEuler() const {
    // Rounding in products can push this cell slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-mCells[1][2], -1.0f, 1.0f);
    Vector3 result;
    result.x = degrees(std::asin(sx));
    if (std::fabs(sx) < 0.99999f) {
        // Both cells carry the factor cos x, which is positive here and cancels, so atan2 still
        // finds the right quadrant. Near x = ±90 it vanishes and the ratio means nothing, hence
        // the threshold.
        result.y = degrees(std::atan2(mCells[0][2], mCells[2][2]));
        result.z = degrees(std::atan2(mCells[1][0], mCells[1][1]));
    } else {
        // Gimbal lock: y and z turn about the same axis; put it all on y.
        result.y = degrees(std::atan2(-mCells[2][0], mCells[0][0]));
        // At x = 90 only y - z can be recovered: angles (90, 50, 20) read back as (90, 30, 0),
        // which is the same rotation.
        result.z = 0.0f;
    }
    return result;
}

// The right operand acts first: (a * b).apply(v) equals a.apply(b.apply(v)), up to rounding.
Rotation Rotation::operator*(const Rotation& other) const {
    Rotation r;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            r.mCells[row][column] = mCells[row][0] * other.mCells[0][column] +
                                    mCells[row][1] * other.mCells[1][column] +
                                    mCells[row][2] * other.mCells[2][column];
        }
    }
    return r;
}

Vector3 Rotation::apply(Vector3 v) const {
    return {mCells[0][0] * v.x + mCells[0][1] * v.y + mCells[0][2] * v.z,
            mCells[1][0] * v.x + mCells[1][1] * v.y + mCells[1][2] * v.z,
            mCells[2][0] * v.x + mCells[2][1] * v.y + mCells[2][2] * v.z};
}

Rotation Rotation::inverse() const {
    Rotation r;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            r.mCells[row][column] = mCells[column][row];
        }
    }
    return r;
}

} // namespace velmora::engine
