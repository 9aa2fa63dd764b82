// Small switches on scene objects the table refers to by handle; a missing object (not in
// this scene) is skipped.
#pragma once

#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace velmora {

inline void setActive(const engine::ObjectHandle& handle, bool active) {
    if (engine::SceneObject* object = handle.get()) {
        object->setActive(active);
    }
}

} // namespace velmora
