/*
 * Assembles the table's two dialogs from the shared panel builders. For each, the component goes
 * onto the controller first, because the panel builder reads the parked position from it and
 * writes the panel back into it; the button clicks are then bound to its methods. The info dialog
 * gets one extra button that hands over to GameManager.
 */
#include "scenes/Dialogs.h"

#include "scenes/DialogsWidgets.h"
#include "table/GameManager.h"

namespace velmora::scenes {

namespace {

ResultDialog& buildInfoDialog(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& dialog = controller.addComponent<ResultDialog>();
    engine::SceneObject& panel =
        makeInfoDialogPanel(canvas, dialog, "", "", 180.0f, 30.0f, callOn(dialog, &ResultDialog::onConfirm));
    // At the table: when nothing online can go on, a game against the computer instead.
    engine::Button& computer = makeButton(panel, "playComputerButton", "PLAY COMPUTER", {360.0f, 96.0f},
                                  {0.0f, -170.0f, 0.0f}, [handle = engine::ObjectHandle(controller)] {
                                      // Looked up at the click, so GameManager may join the
                                      // controller after this dialog is built; without it the
                                      // click does nothing.
                                      engine::SceneObject* object = handle.get();
                                      if (auto* table = object ? object->getComponent<GameManager>() : nullptr) {
                                          table->playComputerInstead();
                                      }
                                  });
    // It shares OK's place at (0, -170), so the two must not show together; the dialog gets hold
    // of both.
    computer.object().setActive(false);
    dialog.mChoiceButton = computer.object();
    dialog.mOkButton = panel.find("okButton");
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
