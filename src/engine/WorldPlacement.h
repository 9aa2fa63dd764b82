// Where an object stands in the world: position, turn and scale composed down the tree.
// A child's placement is its parent's with the child's local transform applied (the
// parent's scale in the parent's frame, then its turn). Scene objects use it for their
// world values; a drawing walk carries it down the tree instead of asking every object.
#pragma once

#include "engine/Rotation.h"
#include "engine/Vector.h"

namespace velmora::engine {

class SceneObject;

struct WorldPlacement {
    Vector3 mPosition;
    Rotation mRotation = Rotation::identity();
    bool mRotated = false;
    Vector3 mScale{1.0f, 1.0f, 1.0f};

    // The placement of `child`, given this one as its parent's.
    WorldPlacement below(const SceneObject& child) const;
};

} // namespace velmora::engine
