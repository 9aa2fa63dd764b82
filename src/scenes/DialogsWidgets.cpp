#include "scenes/DialogsWidgets.h"

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/TextLayout.h"
#include "ui/SaveProblemHint.h"
#include "ui/Toast.h"

namespace velmora::scenes {

engine::SceneObject& makePicture(engine::SceneObject& parent, std::string name, std::string sprite,
                                 engine::Vector2 size, engine::Vector3 position) {
    engine::SceneObject& picture = parent.createChild(std::move(name));
    picture.addComponent<engine::Image>(std::move(sprite));
    picture.setSize(size);
    picture.setLocalPosition(position);
    return picture;
}

engine::SceneObject& makeBackdrop(engine::SceneObject& parent, std::string name, std::string sprite,
                                  engine::Vector2 size, engine::Vector3 position) {
    engine::SceneObject& picture = makePicture(parent, std::move(name), std::move(sprite), size, position);
    picture.getComponent<engine::Image>()->mTakesHits = false;
    return picture;
}

engine::SceneObject& makeBanner(engine::SceneObject& parent, std::string name, engine::Vector3 position) {
    engine::SceneObject& banner = makeBackdrop(parent, std::move(name), "toast_bg", {400.0f, 75.0f}, position);
    banner.addComponent<engine::CanvasGroup>().mBlocksHits = false;
    engine::TextLabel& text = makeText(banner, "text", "", {}, 36.0f);
    text.object().addComponent<engine::TextLayout>(true, false); // its size is its text's
    auto& toast = banner.addComponent<Toast>();
    toast.mSprite = banner.getComponent<engine::Image>();
    toast.mLabel = &text;
    banner.setActive(false);
    return banner;
}

engine::SceneObject& makeSaveProblemHint(engine::SceneObject& canvas) {
    engine::SceneObject& banner = makeBanner(canvas, "SaveProblemHint", {0.0f, 490.0f, 0.0f});
    canvas.addComponent<SaveProblemHint>().mToast = banner.getComponent<Toast>();
    return banner;
}

engine::SceneObject& makeDialogPanel(engine::SceneObject& canvas, std::string name, engine::Vector2 size,
                                     Dialog& dialog) {
    engine::SceneObject& panel = makePicture(canvas, std::move(name), "dialog_panel", size);
    panel.setLocalPosition(dialog.hiddenPosition()); // parked, active, out of view
    dialog.mDialog = panel;
    return panel;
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

engine::TextLabel& makePanelText(engine::SceneObject& panel, std::string name, std::string text,
                                 engine::Vector3 position, float fontSize) {
    engine::TextLabel& label = makeText(panel, std::move(name), std::move(text), position, fontSize);
    label.object().setSize({panel.size().x - 2.0f * PANEL_TEXT_MARGIN, 0.0f});
    label.object().addComponent<engine::TextLayout>(true, true);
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
