/*
 * Walks the scene tree depth first and keeps overwriting the result with the latest object that
 * takes hits and contains the point. An inactive object or a non-blocking group cuts off its whole
 * subtree, while an object that merely misses the point still has its children searched.
 */
#include "engine/HitTest.h"

#include "engine/CanvasGroup.h"
#include "engine/SceneObject.h"
#include "engine/SceneTree.h"

#include <cmath>

namespace velmora::engine {

namespace {

bool blocksNothing(const SceneObject& object) {
    for (const auto& component : object.components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (group != nullptr && group->enabled() && !group->isRemoved() && !group->mBlocksHits) {
            return true;
        }
    }
    return false;
}

bool takesHits(const SceneObject& object) {
    // Needed because containsPoint takes absolute values and compares with <=: a negative size
    // would turn into a real rectangle, and a zero size would match at its centre.
    if (object.size().x <= 0.0f || object.size().y <= 0.0f) {
        return false;
    }
    for (const auto& component : object.components()) {
        if (component->enabled() && !component->isRemoved() && component->takesHits()) {
            return true;
        }
    }
    return false;
}

void search(const SceneObject& at, Vector2 point, SceneObject*& top) {
    if (!at.activeInHierarchy() || blocksNothing(at)) {
        return;
    }
    if (takesHits(at) && containsPoint(at, point)) {
        top = const_cast<SceneObject*>(&at);
    }
    for (const auto& child : at.children()) {
        search(*child, point, top);
    }
}

} // namespace

bool containsPoint(const SceneObject& object, Vector2 point) {
    const Vector3 centre = object.position();
    const Vector3 scale = object.lossyScale();
    // The absolute value keeps mirrored objects hittable: width 100 at scale -0.5 gives a half
    // width of 25.
    const float halfWidth = std::fabs(object.size().x * scale.x) / 2.0f;
    const float halfHeight = std::fabs(object.size().y * scale.y) / 2.0f;
    return std::fabs(point.x - centre.x) <= halfWidth &&
           std::fabs(point.y - centre.y) <= halfHeight;
}

SceneObject* hitTest(const SceneTree& tree, Vector2 point) {
    SceneObject* top = nullptr;
    for (const auto& root : tree.roots()) {
        search(*root, point, top);
    }
    return top;
}

} // namespace velmora::engine
