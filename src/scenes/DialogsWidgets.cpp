#include "scenes/DialogsWidgets.h"

#include "engine/Image.h"

namespace velmora::scenes {

engine::SceneObject& makePicture(engine::SceneObject& parent, std::string name, std::string sprite,
                                 engine::Vector2 size, engine::Vector3 position) {
    engine::SceneObject& picture = parent.createChild(std::move(name));
    picture.addComponent<engine::Image>(std::move(sprite));
    picture.setSize(size);
    picture.setLocalPosition(position);
    return picture;
}

engine::TextLabel& makeText(engine::SceneObject& parent, std::string name, std::string text,
                            engine::Vector3 position, float fontSize, engine::Color color) {
    engine::SceneObject& line = parent.createChild(std::move(name));
    line.setLocalPosition(position);
    auto& label = line.addComponent<engine::TextLabel>(std::move(text));
    label.mFontSize = fontSize;
    label.mColor = color;
    return label;
}

Button& makeButton(engine::SceneObject& parent, std::string name, std::string caption,
                   engine::Vector2 size, engine::Vector3 position, std::function<void()> onClick) {
    engine::SceneObject& picture =
        makePicture(parent, std::move(name), "button", size, position);
    makeText(picture, "label", std::move(caption), {}, 40.0f);
    return picture.addComponent<Button>(std::move(onClick));
}

} // namespace velmora::scenes
