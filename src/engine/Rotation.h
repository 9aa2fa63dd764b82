// Rotations as 3x3 matrices built from Euler angles in degrees. The angles are applied
// about z, then x, then y, so a card flipped about y stays flipped the way a 2D table
// expects when its seat is turned about z.
#pragma once

#include "engine/Vector.h"

namespace velmora::engine {

class Rotation {
public:
    static Rotation identity() { return Rotation(); }
    static Rotation fromEuler(Vector3 degrees);

    // Angles in (-180, 180]; x is limited to [-90, 90].
    Vector3 toEuler() const;

    Rotation operator*(const Rotation& other) const;
    Vector3 apply(Vector3 v) const;
    Rotation inverse() const; // a rotation matrix inverts by transposing

private:
    Rotation();
    float mCells[3][3];
};

} // namespace velmora::engine
