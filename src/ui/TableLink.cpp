/*
 * Looks through an object's components for the first one not removed that implements TableLink,
 * keeps it as a component handle, and checks and casts it again on each get().
 */
#include "ui/TableLink.h"

#include "engine/SceneObject.h"

namespace velmora {

void TableRef::findOn(const engine::SceneObject& object) {
    for (const auto& component : object.components()) {
        if (!component->isRemoved() && dynamic_cast<TableLink*>(component.get()) != nullptr) {
            mComponent = component.get();
            return;
        }
    }
}

TableLink* TableRef::get() const {
    engine::Component* component = mComponent.get();
    if (component == nullptr || component->isRemoved()) {
        return nullptr;
    }
    return dynamic_cast<TableLink*>(component);
}

} // namespace velmora
