// The card template: one card object with its face and back children, the card
// component, the drag handler and a canvas group for pointer blocking.
#pragma once

#include "engine/SceneObject.h"

namespace velmora::scenes {

// A new card object under `parent`, inactive, face up, without an identity.
engine::SceneObject& buildCard(engine::SceneObject& parent);

} // namespace velmora::scenes
