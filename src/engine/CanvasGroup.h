// Opacity and pointer blocking for an object and everything below it. The drawing
// backend multiplies the opacities of the groups above an object; hit tests skip the
// whole subtree of a group that does not block hits.
#pragma once

#include "engine/Component.h"

namespace velmora::engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float mOpacity = 1.0f; // 0..1
    bool mBlocksHits = true;
};

// The product of the opacities of the enabled canvas groups on the object and its parents.
float effectiveOpacity(const SceneObject& object);

} // namespace velmora::engine
