/*
 * Builds the small scene objects that ad views are put together from. Each builder makes a child
 * of the given parent, sizes and places it, and hands it back for further changes, except the tag,
 * which returns nothing. The button and the tag are a rectangle with a label on top, and the
 * creative takes its size from fitInside.
 */
#include "ads/AdViewParts.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/Button.h"

#include <algorithm>

namespace velmora::adview {

engine::SceneObject& rectangle(engine::SceneObject& parent, std::string name, engine::Vector2 size,
                               engine::Vector3 position, engine::Color colour, bool takesHits) {
    engine::SceneObject& object = parent.createChild(std::move(name));
    object.setSize(size);
    object.setLocalPosition(position);
    auto& image = object.addComponent<engine::Image>();
    image.mColor = colour;
    image.mTakesHits = takesHits;
    return object;
}

engine::TextLabel& label(engine::SceneObject& parent, std::string name, std::string text,
                         engine::Vector3 position, float fontSize, engine::Color colour) {
    return engine::addTextLine(parent, std::move(name), std::move(text), position, fontSize, colour);
}

engine::Button& button(engine::SceneObject& parent, std::string name, std::string caption, engine::Vector2 size,
               engine::Vector3 position, std::function<void()> onClick) {
    // Leaves takesHits at its default of true, so the plate that carries the Button also catches
    // the taps.
    engine::SceneObject& object = rectangle(parent, std::move(name), size, position, BUTTON);
    label(object, "label", std::move(caption), {}, size.y * 0.45f, BUTTON_TEXT);
    return object.addComponent<engine::Button>(std::move(onClick));
}

engine::Vector2 fitInside(engine::Vector2 picture, engine::Vector2 box) {
    // An empty or unknown picture size would divide by zero below, so the whole box is used
    // instead.
    if (picture.x <= 0.0f || picture.y <= 0.0f) {
        return box;
    }
    // The smaller ratio keeps both sides within the box: 800x400 in 400x400 gives min(0.5, 1) =
    // 0.5, so 400x200. Small pictures are enlarged the same way.
    const float scale = std::min(box.x / picture.x, box.y / picture.y);
    return {picture.x * scale, picture.y * scale};
}

engine::SceneObject& creative(engine::SceneObject& parent, const std::string& sprite, engine::Vector2 pictureSize,
                              engine::Vector2 box, engine::Vector3 position) {
    engine::SceneObject& object = parent.createChild("creative");
    object.setSize(fitInside(pictureSize, box));
    object.setLocalPosition(position);
    object.addComponent<engine::Image>(sprite);
    return object;
}

void tag(engine::SceneObject& parent, bool test, engine::Vector3 position) {
    const float width = test ? 110.0f : 50.0f;
    // The given position is the middle of the tag's left edge, hence the shift by half the width.
    // The plate takes no hits, so it doesn't catch taps meant for the ad beneath.
    engine::SceneObject& plate =
        rectangle(parent, "adTag", {width, 30.0f}, {position.x + width / 2.0f, position.y, 0.0f}, TAG, false);
    label(plate, "text", test ? "Test Ad" : "Ad", {}, 20.0f, BUTTON_TEXT);
}

} // namespace velmora::adview
