/*
 * Each builder here follows the same steps: add the dialog component to the controller's object,
 * make a panel tied to it, wire the buttons to controller methods, then store the component's
 * address in the controller. Taps therefore go to the controller, which reaches the dialogs
 * through those stored pointers. The controller must exist before any of this runs.
 */
#include "scenes/TitleSceneDialogs.h"

#include "scenes/DialogsWidgets.h"
#include "scenes/TitleScene.h"
#include "ui/TitleSceneScript.h"

#include <string>

namespace velmora::scenes {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Equal to the size the art catalogue paints profile pictures at, so the picker shows them
// unscaled.
constexpr Vector2 kPictureSize{200.0f, 200.0f};

// Takes the base Dialog so different dialogs can share it. The message sits 130 below the title: a
// top of 160 puts it at 30, the same two heights the info dialog passes.
void addTexts(SceneObject& panel, Dialog& dialog, std::string title, std::string message, float top) {
    dialog.mTitle = &makePanelText(panel, "title", std::move(title), {0.0f, top, 0.0f}, 56.0f);
    dialog.mMessage = &makePanelText(panel, "message", std::move(message), {0.0f, top - 130.0f, 0.0f}, 36.0f);
}

void buildInfoDialog(SceneObject& canvas, TitleSceneScript& controller) {
    auto& dialog = controller.object().addComponent<ResultDialog>();
    makeInfoDialogPanel(canvas, dialog, NO_INTERNET_TITLE, NO_INTERNET_MESSAGE, 160.0f, 30.0f,
                        callOn(controller, &TitleSceneScript::onInfoDialogOK));
    controller.mResultDialog = &dialog;
}

// Both texts start empty, so the dialog has no words until they are set through mTitle and
// mMessage.
void buildConfirmDialog(SceneObject& canvas, TitleSceneScript& controller) {
    auto& dialog = controller.object().addComponent<ConfirmDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "confirmDialog", {900.0f, 520.0f}, dialog);
    addTexts(panel, dialog, "", "", 160.0f);
    makeButton(panel, "okButton", "OK", DIALOG_BUTTON_SIZE, {-180.0f, -170.0f, 0.0f},
               callOn(controller, &TitleSceneScript::onWatchVideo));
    makeButton(panel, "cancelButton", "CANCEL", DIALOG_BUTTON_SIZE, {180.0f, -170.0f, 0.0f},
               callOn(controller, &TitleSceneScript::hideConfirmDialog));
    controller.mConfirmationDialog = &dialog;
}

void buildProfilePicker(SceneObject& canvas, TitleSceneScript& controller) {
    auto& dialog = controller.object().addComponent<ProfilePickerDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "profilePicker", {1100.0f, 720.0f}, dialog);
    makePanelText(panel, "title", "CHOOSE YOUR PICTURE", {0.0f, 300.0f, 0.0f}, 52.0f);
    const int columns = 3;
    for (std::size_t i = 0; i < AVATAR_SPRITES.size(); ++i) {
        const int index = static_cast<int>(i);
        // Fills rows of three from the left: index 4 is column 1, row 1, so x is 0 and y is -110.
        // A seventh picture would land at y -360, on the panel's bottom edge and below the OK
        // button.
        const Vector3 at{-260.0f + 260.0f * static_cast<float>(index % columns),
                         140.0f - 250.0f * static_cast<float>(index / columns), 0.0f};
        SceneObject& picture =
            makePicture(panel, "picture" + std::to_string(i), AVATAR_SPRITES[i], kPictureSize, at);
        picture.addComponent<engine::Button>(callOn(controller, &TitleSceneScript::onProfilePictureSelected, index));
        SceneObject& mark = makePicture(picture, ProfilePickerDialog::SELECTED, "selected_mark", {70.0f, 70.0f},
                                        {70.0f, -70.0f, 0.0f});
        mark.setActive(false);
        // Pushed in index order, so a position in mPictures is the same number the tap hands to
        // onProfilePictureSelected.
        dialog.mPictures.push_back(picture);
    }
    // OK also lifts the dim layer the picker was opened with.
    makeButton(panel, "okButton", "OK", DIALOG_BUTTON_SIZE, {0.0f, -290.0f, 0.0f},
               callOn(controller, &TitleSceneScript::hideProfilePicker));
    controller.mProfilePicker = &dialog;
}

void buildChoosePlayersDialog(SceneObject& canvas, TitleSceneScript& controller) {
    auto& dialog = controller.object().addComponent<ChoosePlayersDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "choosePlayersDialog", {1000.0f, 560.0f}, dialog);
    addTexts(panel, dialog, "CHOOSE PLAYERS", "", 190.0f);
    const char* const names[] = {"twoPlayers", "threePlayers", "fourPlayers"};
    // The count drives name, caption, place and callback together: 3 takes names[1], x 0 and
    // passes 3. A wider range needs more names and more room.
    for (int players = 2; players <= 4; ++players) {
        makeButton(panel, names[players - 2], std::to_string(players) + " PLAYERS", DIALOG_BUTTON_SIZE,
                   {-300.0f + 300.0f * static_cast<float>(players - 2), -20.0f, 0.0f},
                   callOn(controller, &TitleSceneScript::onPlayersChosen, players));
    }
    makeButton(panel, "closeButton", "CLOSE", DIALOG_BUTTON_SIZE, {0.0f, -190.0f, 0.0f},
               callOn(controller, &TitleSceneScript::hideChoosePlayersDialog));
    controller.mChoosePlayerDialog = &dialog;
}

void buildQuitDialog(SceneObject& canvas, TitleSceneScript& controller) {
    auto& dialog = controller.object().addComponent<QuitDialog>();
    makeQuitDialogPanel(canvas, dialog, "Do you want to quit the game?", callOn(controller, &TitleSceneScript::onQuit),
                        callOn(controller, &TitleSceneScript::onDontQuit));
    controller.mQuitDialog = &dialog;
}

} // namespace

// Call it once, after the dim layer is made, so that the panels come later under the canvas and
// draw over it.
void buildTitleDialogs(SceneObject& canvas, TitleSceneScript& controller) {
    buildInfoDialog(canvas, controller);
    buildConfirmDialog(canvas, controller);
    buildProfilePicker(canvas, controller);
    buildChoosePlayersDialog(canvas, controller);
    buildQuitDialog(canvas, controller);
}

} // namespace velmora::scenes
