// The small pieces the game scene's dialogs and result screen are made of: panels,
// text lines and buttons, as scene objects with their display components.
#pragma once

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/Vector.h"
#include "ui/Button.h"

#include <functional>
#include <string>

namespace velmora::scenes {

// A button action that calls a component's handler while the component exists.
template <typename T> std::function<void()> callOn(T& component, void (T::*handler)()) {
    engine::Handle<T> handle(component);
    return [handle, handler] {
        if (T* target = handle.get()) {
            (target->*handler)();
        }
    };
}

// A picture of the given size at a local position.
engine::SceneObject& makePicture(engine::SceneObject& parent, std::string name, std::string sprite,
                                 engine::Vector2 size, engine::Vector3 position = {});

// A line of text centred at a local position.
engine::TextLabel& makeText(engine::SceneObject& parent, std::string name, std::string text,
                            engine::Vector3 position, float fontSize,
                            engine::Color color = {255, 255, 255, 255});

// A button picture with a caption child "label".
Button& makeButton(engine::SceneObject& parent, std::string name, std::string caption,
                   engine::Vector2 size, engine::Vector3 position, std::function<void()> onClick);

} // namespace velmora::scenes
