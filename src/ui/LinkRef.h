// A weak reference to the component of an object that implements an interface the widgets
// call (the table's links): found by looking at the object's components, null once that
// component is gone or removed.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace velmora {

template <typename Link> class LinkRef {
public:
    // The first component of the object that implements Link, if any.
    void findOn(const engine::SceneObject& object) {
        for (const auto& component : object.components()) {
            if (!component->isRemoved() && dynamic_cast<Link*>(component.get()) != nullptr) {
                mComponent = component.get();
                return;
            }
        }
    }
    void bind(engine::Component* component) { mComponent = component; }

    Link* get() const {
        engine::Component* component = mComponent.get();
        if (component == nullptr || component->isRemoved()) {
            return nullptr;
        }
        return dynamic_cast<Link*>(component);
    }
    explicit operator bool() const { return get() != nullptr; }

    // The link, looked up on `object` when none is held yet.
    Link* getOrFind(const engine::SceneObject& object) {
        if (get() == nullptr) {
            findOn(object);
        }
        return get();
    }

private:
    engine::Handle<engine::Component> mComponent;
};

} // namespace velmora
