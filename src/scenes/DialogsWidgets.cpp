/*
 * Builds the scenes' pictures, labels, buttons, banners and dialog panels in layers: makePicture
 * creates a child with an image, a size and a place, and the richer builders start from it and add
 * text, layout or behaviour. They differ in whether the image takes pointer hits and in how the
 * object starts: banners and the turn-device panel inactive, dialog panels active but parked out
 * of view. Components are wired to the new objects before a builder returns.
 */
#include "scenes/DialogsWidgets.h"

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/TextLayout.h"
#include "scenes/FittedCanvas.h"
#include "ui/SaveProblemHint.h"
#include "ui/TurnDeviceHint.h"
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
    // makePicture has just added the image, so the lookup cannot come back empty. With hits off, a
    // press goes to whatever the picture decorates or covers.
    picture.getComponent<engine::Image>()->mTakesHits = false;
    return picture;
}

engine::SceneObject& makeBanner(engine::SceneObject& parent, std::string name, engine::Vector3 position) {
    engine::SceneObject& banner = makeBackdrop(parent, std::move(name), "toast_bg", {400.0f, 75.0f}, position);
    // The backdrop's flag concerns its own image; the group extends the rule to the whole banner,
    // text included.
    banner.addComponent<engine::CanvasGroup>().mBlocksHits = false;
    engine::TextLabel& text = makeText(banner, "text", "", {}, 36.0f);
    text.object().addComponent<engine::TextLayout>(true, false); // its size is its text's
    auto& toast = banner.addComponent<Toast>();
    toast.mSprite = banner.getComponent<engine::Image>();
    toast.mLabel = &text;
    banner.setActive(false);
    return banner;
}

engine::SceneObject& makeSaveProblemHint(engine::SceneObject& canvas, engine::Vector3 position) {
    engine::SceneObject& banner = makeBanner(canvas, "SaveProblemHint", position);
    // The component sits on the canvas, not on the banner, which makeBanner hands back inactive.
    canvas.addComponent<SaveProblemHint>().mToast = banner.getComponent<Toast>();
    return banner;
}

engine::SceneObject& makeTurnDeviceHint(engine::SceneObject& canvas) {
    // Made with makePicture because makeBackdrop would turn off the hits this cover relies on.
    engine::SceneObject& panel = makePicture(canvas, "TurnDeviceHint", "result_bg", canvas.size());
    fillCanvas(panel); // its image takes the taps meant for what it covers
    makeText(panel, "text", TurnDeviceHint::TEXT, {}, 80.0f);
    panel.setActive(false);
    canvas.addComponent<TurnDeviceHint>().mPanel = panel;
    return panel;
}

engine::SceneObject& makeDialogPanel(engine::SceneObject& canvas, std::string name, engine::Vector2 size,
                                     Dialog& dialog) {
    engine::SceneObject& panel = makePicture(canvas, std::move(name), "dialog_panel", size);
    // Replaces the default place makePicture gave it. The dialog itself names the parked position,
    // so the panel starts exactly where the dialog considers it hidden.
    panel.setLocalPosition(dialog.hiddenPosition()); // parked, active, out of view
    dialog.mDialog = panel;
    return panel;
}

engine::SceneObject& makeInfoDialogPanel(engine::SceneObject& canvas, Dialog& dialog, std::string title,
                                         std::string message, float titleY, float messageY,
                                         std::function<void()> onOk) {
    engine::SceneObject& panel = makeDialogPanel(canvas, "infoDialog", {900.0f, 520.0f}, dialog);
    // Offsets count from the panel's middle with y upwards: the 520-high panel has its top edge at
    // 260, so a titleY of 180 puts the title 80 below it.
    dialog.mTitle = &makePanelText(panel, "title", std::move(title), {0.0f, titleY, 0.0f}, 56.0f);
    dialog.mMessage = &makePanelText(panel, "message", std::move(message), {0.0f, messageY, 0.0f}, 36.0f);
    makeButton(panel, "okButton", "OK", DIALOG_BUTTON_SIZE, {0.0f, -170.0f, 0.0f}, std::move(onOk));
    return panel;
}

engine::SceneObject& makeQuitDialogPanel(engine::SceneObject& canvas, Dialog& dialog, std::string question,
                                         std::function<void()> onYes, std::function<void()> onNo) {
    engine::SceneObject& panel = makeDialogPanel(canvas, "quitDialog", {900.0f, 460.0f}, dialog);
    // Unlike the info dialog's texts, this label is not handed to the dialog: mTitle and mMessage
    // stay as they were, and the question is fixed when the panel is built.
    makePanelText(panel, "question", std::move(question), {0.0f, 110.0f, 0.0f}, 44.0f);
    makeButton(panel, "yesButton", "YES", DIALOG_BUTTON_SIZE, {-180.0f, -120.0f, 0.0f}, std::move(onYes));
    makeButton(panel, "noButton", "NO", DIALOG_BUTTON_SIZE, {180.0f, -120.0f, 0.0f}, std::move(onNo));
    return panel;
}

engine::TextLabel& makeText(engine::SceneObject& parent, std::string name, std::string text,
                            engine::Vector3 position, float fontSize, engine::Color color) {
    return engine::addTextLine(parent, std::move(name), std::move(text), position, fontSize, color);
}

engine::TextLabel& makePanelText(engine::SceneObject& panel, std::string name, std::string text,
                                 engine::Vector3 position, float fontSize) {
    engine::TextLabel& label = makeText(panel, std::move(name), std::move(text), position, fontSize);
    // The width is taken from the panel once, here, so the panel must already have its final size,
    // as makeDialogPanel ensures; resizing it later does not widen the text.
    label.object().setSize({panel.size().x - 2.0f * PANEL_TEXT_MARGIN, 0.0f});
    label.object().addComponent<engine::TextLayout>(true, true);
    return label;
}

engine::Button& makeButton(engine::SceneObject& parent, std::string name, std::string caption,
                   engine::Vector2 size, engine::Vector3 position, std::function<void()> onClick) {
    // The image must keep taking hits, since the button on the same object depends on it for its
    // presses; a backdrop would let them through.
    engine::SceneObject& picture =
        makePicture(parent, std::move(name), "button", size, position);
    makeText(picture, "label", std::move(caption), {}, 40.0f);
    return picture.addComponent<engine::Button>(std::move(onClick));
}

} // namespace velmora::scenes
