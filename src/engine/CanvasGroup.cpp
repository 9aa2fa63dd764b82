/*
 * Multiplies group opacities from the object up to its root: 0.5 under a parent of 0.5 gives 0.25.
 * Disabled or removed groups are skipped, as if fully opaque.
 */
#include "engine/CanvasGroup.h"

#include "engine/SceneObject.h"

namespace velmora::engine {

float effectiveOpacity(const SceneObject& object) {
    float opacity = 1.0f;
    for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
        for (const auto& component : at->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group != nullptr && group->enabled() && !group->isRemoved()) {
                opacity *= group->mOpacity;
            }
        }
    }
    return opacity;
}

} // namespace velmora::engine
