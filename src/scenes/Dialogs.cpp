#include "scenes/Dialogs.h"

#include "scenes/DialogsWidgets.h"

namespace velmora::scenes {

namespace {

ResultDialog& buildInfoDialog(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& dialog = controller.addComponent<ResultDialog>();
    engine::SceneObject& panel = makeDialogPanel(canvas, "infoDialog", {900.0f, 520.0f}, dialog);
    dialog.mTitle = &makePanelText(panel, "title", "", {0.0f, 180.0f, 0.0f}, 56.0f);
    dialog.mMessage = &makePanelText(panel, "message", "", {0.0f, 30.0f, 0.0f}, 36.0f);
    makeButton(panel, "okButton", "OK", DIALOG_BUTTON_SIZE, {0.0f, -170.0f, 0.0f},
               callOn(dialog, &ResultDialog::onConfirm));
    return dialog;
}

QuitDialog& buildQuitDialog(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& dialog = controller.addComponent<QuitDialog>();
    engine::SceneObject& panel = makeDialogPanel(canvas, "quitDialog", {900.0f, 460.0f}, dialog);
    makePanelText(panel, "question", "Do you want to leave the table?", {0.0f, 110.0f, 0.0f}, 44.0f);
    makeButton(panel, "yesButton", "YES", DIALOG_BUTTON_SIZE, {-180.0f, -120.0f, 0.0f},
               callOn(dialog, &QuitDialog::onYes));
    makeButton(panel, "noButton", "NO", DIALOG_BUTTON_SIZE, {180.0f, -120.0f, 0.0f},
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
