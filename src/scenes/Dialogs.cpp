/*
 * Assembles the table's two dialogs from the shared widget builders. Each component is added to
 * the controller first, because its panel builder stores the panel in it and the buttons call its
 * handlers. The caller gets pointers to both components, while the panels stay under the canvas.
 */
#include "scenes/Dialogs.h"

#include "scenes/DialogsWidgets.h"

namespace velmora::scenes {

namespace {

ResultDialog& buildInfoDialog(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& dialog = controller.addComponent<ResultDialog>();
    // Title and message start empty; the builder leaves both labels in the dialog, where their
    // text can be set later.
    makeInfoDialogPanel(canvas, dialog, "", "", 180.0f, 30.0f, callOn(dialog, &ResultDialog::onConfirm));
    return dialog;
}

QuitDialog& buildQuitDialog(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& dialog = controller.addComponent<QuitDialog>();
    makeQuitDialogPanel(canvas, dialog, "Do you want to leave the table?", callOn(dialog, &QuitDialog::onYes),
                        callOn(dialog, &QuitDialog::onNo));
    return dialog;
}

} // namespace

GameDialogs buildGameDialogs(engine::SceneObject& canvas, engine::SceneObject& controller) {
    GameDialogs dialogs;
    dialogs.mInfoDialog = &buildInfoDialog(canvas, controller);
    dialogs.mQuitDialog = &buildQuitDialog(canvas, controller);
    return dialogs;
}

} // namespace velmora::scenes
