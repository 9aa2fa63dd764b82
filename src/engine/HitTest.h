// Which scene object lies on top at a point. Objects are drawn in tree order (a parent
// before its children, earlier siblings before later ones), so the top-most hit is the
// last one in that order. An object takes part when it is active, has a size, and one of
// its enabled components takes hits (images do); a canvas group that does not block
// hits removes its object and everything below from the test.
#pragma once

#include "engine/Vector.h"

namespace velmora::engine {

class SceneObject;
class SceneTree;

// The object's rectangle in world units: its size times its world scale, centred on its
// world position (rotation is not taken into account).
bool containsPoint(const SceneObject& object, Vector2 point);

SceneObject* hitTest(const SceneTree& tree, Vector2 point);

} // namespace velmora::engine
