/*
 * Copies the parent's size to the object; a root keeps its own.
 */
#include "engine/FillParent.h"

#include "engine/SceneObject.h"

namespace velmora::engine {

void FillParent::fill() {
    if (const SceneObject* parent = object().parent()) {
        object().setSize(parent->size());
    }
}

} // namespace velmora::engine
