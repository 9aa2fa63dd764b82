/*
 * Composes one level of the tree per call, so applying it from the root downwards gives a deep
 * object's placement.
 */
#include "engine/WorldPlacement.h"

#include "engine/SceneObject.h"

namespace velmora::engine {

WorldPlacement WorldPlacement::below(const SceneObject& child) const {
    WorldPlacement result;
    // Scaled before it is turned: under a parent scale of 2, a child at x 3 lies 6 units along the
    // parent's turned x axis.
    const Vector3 offset = scaled(mScale, child.localPosition());
    result.mPosition = mPosition + (mRotated ? mRotation.apply(offset) : offset);
    result.mScale = scaled(mScale, child.localScale());
    const Vector3 euler = child.localEulerAngles();
    const bool turned = !euler.isZero();
    // Once set, the flag stays set for everything below; while it is clear, no rotation is applied
    // or multiplied.
    result.mRotated = mRotated || turned;
    if (mRotated && turned) {
        result.mRotation = mRotation * Rotation::fromEuler(euler);
    } else if (turned) {
        result.mRotation = Rotation::fromEuler(euler);
    } else {
        result.mRotation = mRotation;
    }
    return result;
}

} // namespace velmora::engine
