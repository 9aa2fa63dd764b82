/*
 * Builds the dialogs of the private-table flow, the rematch request and the share sheet. Each
 * builder adds its component to the controller object and its panel or toast to the canvas, then
 * connects the buttons. A button calls either a handler of its own dialog or, through
 * onPrivateTable, the PrivateTableLink looked up on the controller when the tap comes. Both kinds
 * of action hold handles, so a tap does nothing once its target is gone. buildPrivateTableDialogs
 * runs the builders and returns pointers to components that belong to the controller object.
 */
#include "scenes/PrivateTableDialogs.h"

#include "engine/TextStyle.h"
#include "scenes/DialogsWidgets.h"
#include "scenes/art/TextColours.h"
#include "ui/PrivateTableLink.h"

#include <string>

namespace velmora::scenes {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr float TITLE_SIZE = 56.0f;
constexpr float MESSAGE_SIZE = 36.0f;
// The code is read out to friends across a room: large, bold and gold.
constexpr float ROOM_CODE_SIZE = 150.0f;
constexpr float TYPED_CODE_SIZE = 84.0f;
// Goes with the steps in keyAt: 170 across and 104 down leave gaps of 20 and 16 between keys.
// Change them together.
constexpr Vector2 KEY_SIZE{150.0f, 88.0f};
constexpr Vector2 CLOSE_SIZE{180.0f, 70.0f};

// CLOSE in the panel's top right corner.
void addCloseButton(SceneObject& panel, std::function<void()> onClick) {
    // Keeps the button 24 units from both edges, whatever the panel's size. For a 1000 x 500 panel
    // the centre is x = 500 - 90 - 24 = 386 and y = 250 - 35 - 24 = 191. The panel must have its
    // size before this is called.
    const Vector2 size = panel.size();
    makeButton(panel, "closeButton", "CLOSE", CLOSE_SIZE,
               {size.x / 2.0f - CLOSE_SIZE.x / 2.0f - 24.0f, size.y / 2.0f - CLOSE_SIZE.y / 2.0f - 24.0f, 0.0f},
               std::move(onClick));
}

// Back from a step of the private-table flow to its first question.
std::function<void()> backToChoice(SceneObject& controller) {
    // Asks the table's link and not the dialog, because going back moves between dialogs and is
    // not a matter for one of them alone.
    return onPrivateTable(controller, [](PrivateTableLink& table) { table.backToPrivateTableChoice(); });
}

// Used for room codes, typed or shown. The bold style is a separate component added to the label's
// object, so labels from plain makeText are unaffected.
engine::TextLabel& makeBoldText(SceneObject& parent, std::string name, std::string text,
                                Vector3 position, float fontSize,
                                engine::Color color = {255, 255, 255, 255}) {
    engine::TextLabel& label =
        makeText(parent, std::move(name), std::move(text), position, fontSize, color);
    label.object().addComponent<engine::TextStyle>(true, engine::TextAlignment::Centre);
    return label;
}

// The component is made before the panel, here and in the other dialog builders, because
// makeDialogPanel sets the panel on it and the buttons' actions need it. CLOSE calls the dialog's
// own handler, since this is the flow's first question and there is no earlier step to return to.
PrivateTableDialog& buildPrivateTableDialog(SceneObject& canvas, SceneObject& controller) {
    auto& dialog = controller.addComponent<PrivateTableDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "privateTableDialog", {1000.0f, 500.0f}, dialog);
    makePanelText(panel, "title", "PLAY WITH FRIENDS", {0.0f, 160.0f, 0.0f}, TITLE_SIZE);
    makePanelText(panel, "message", "Create a table, or join a friend's with its code.",
                  {0.0f, 50.0f, 0.0f}, 30.0f);
    makeButton(panel, "createButton", "CREATE TABLE", {340.0f, 100.0f}, {-200.0f, -130.0f, 0.0f},
               callOn(dialog, &PrivateTableDialog::onCreateRoom));
    makeButton(panel, "joinButton", "JOIN TABLE", {340.0f, 100.0f}, {200.0f, -130.0f, 0.0f},
               callOn(dialog, &PrivateTableDialog::onJoinRoom));
    addCloseButton(panel, callOn(dialog, &PrivateTableDialog::onClose));
    return dialog;
}

ChoosePlayersDialog& buildChoosePlayersDialog(SceneObject& canvas, SceneObject& controller) {
    auto& dialog = controller.addComponent<ChoosePlayersDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "choosePlayersDialog", {1000.0f, 480.0f}, dialog);
    // The dialog receives both labels so that it can change their texts; the message is empty
    // until it is set.
    dialog.mTitle =
        &makePanelText(panel, "title", "CHOOSE PLAYERS", {0.0f, 160.0f, 0.0f}, TITLE_SIZE);
    dialog.mMessage = &makePanelText(panel, "message", "", {0.0f, 60.0f, 0.0f}, MESSAGE_SIZE);
    const char* const names[] = {"twoPlayers", "threePlayers", "fourPlayers"};
    // The count also gives the name and the place: 2, 3 and 4 become indexes 0, 1 and 2 and x =
    // -300, 0 and 300. With buttons 260 wide that leaves gaps of 40. A wider range needs more
    // entries in names, or the index runs past its end.
    for (int players = 2; players <= 4; ++players) {
        makeButton(panel, names[players - 2], std::to_string(players) + " PLAYERS",
                   DIALOG_BUTTON_SIZE,
                   {-300.0f + 300.0f * static_cast<float>(players - 2), -110.0f, 0.0f},
                   onPrivateTable(controller, [players](PrivateTableLink& table) {
                       // The count is captured by value, as the loop variable is gone by the time
                       // a button is tapped.
                       table.onPlayersChosen(players);
                   }));
    }
    addCloseButton(panel, backToChoice(controller));
    return dialog;
}

// The typed code in a plate that takes the keyboard when tapped, a keypad of ten digits
// and a delete key under it, and Join.
JoinRoomDialog& buildJoinRoomDialog(SceneObject& canvas, SceneObject& controller) {
    auto& dialog = controller.addComponent<JoinRoomDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "joinRoomDialog", {1000.0f, 900.0f}, dialog);
    makePanelText(panel, "title", "ENTER ROOM CODE", {0.0f, 375.0f, 0.0f}, TITLE_SIZE);

    // A picture that takes taps, so that the field added to it below can be tapped.
    SceneObject& box =
        makePicture(panel, "roomCodeInput", "name_bg", {440.0f, 116.0f}, {0.0f, 255.0f, 0.0f});
    engine::TextLabel& typed =
        makeBoldText(box, "text", "", {}, TYPED_CODE_SIZE, art::HIGHLIGHT_TEXT);
    // Lies on the same spot as the typed text. Its "4 digits" is written out, so it has to be
    // changed by hand if ROOM_CODE_LENGTH changes.
    SceneObject& placeholder =
        makeText(box, "placeholder", "4 digits", {}, MESSAGE_SIZE, {190, 190, 190, 255}).object();
    auto& field = box.addComponent<InputField>();
    field.mContentType = InputField::ContentType::Digits;
    // The limit comes from the dialog's own constant, so the field and the dialog agree on a
    // code's length.
    field.mCharacterLimit = JoinRoomDialog::ROOM_CODE_LENGTH;
    field.mTextComponent = &typed;
    field.mPlaceholder = placeholder;
    // callOn fixes its arguments when the action is built, but here the text arrives with each
    // change, so the same handle check is written out.
    engine::Handle<JoinRoomDialog> handle(dialog);
    field.mOnValueChanged = [handle](const std::string& value) {
        if (JoinRoomDialog* target = handle.get()) {
            target->onInputValueChanged(value);
        }
    };
    // Submitting from the keyboard runs the same handler as the JOIN button.
    field.mOnSubmit = callOn(dialog, &JoinRoomDialog::onOk);

    // 1 2 3 / 4 5 6 / 7 8 9 / DEL 0
    SceneObject& keypad = panel.createChild("keypad");
    keypad.setLocalPosition({0.0f, 20.0f, 0.0f});
    // Gives a key's centre from its row (0 at the top) and column (0 at the left), relative to the
    // keypad. Row 2, column 1 gives (0, 100 - 208) = (0, -108).
    const auto keyAt = [](int row, int column) {
        return Vector3{-170.0f + 170.0f * static_cast<float>(column),
                       100.0f - 104.0f * static_cast<float>(row), 0.0f};
    };
    // Subtracting 1 makes the digits fill rows from zero: 7 gives 6 / 3 = 2 and 6 % 3 = 0, the
    // left key of the third row.
    for (int digit = 1; digit <= 9; ++digit) {
        makeButton(keypad, "key" + std::to_string(digit), std::to_string(digit), KEY_SIZE,
                   keyAt((digit - 1) / 3, (digit - 1) % 3),
                   callOn(dialog, &JoinRoomDialog::onKeypadDigit, digit));
    }
    // Zero does not fit the loop's formula, so it is placed by hand in the fourth row, under 8.
    // DEL goes under 7, and the place under 9 stays empty.
    makeButton(keypad, "key0", "0", KEY_SIZE, keyAt(3, 1),
               callOn(dialog, &JoinRoomDialog::onKeypadDigit, 0));
    makeButton(keypad, "keyDelete", "DEL", KEY_SIZE, keyAt(3, 0),
               callOn(dialog, &JoinRoomDialog::onKeypadDelete));

    engine::Button& join = makeButton(panel, "joinButton", "JOIN", DIALOG_BUTTON_SIZE,
                              {0.0f, -355.0f, 0.0f}, callOn(dialog, &JoinRoomDialog::onOk));
    addCloseButton(panel, backToChoice(controller));
    // The dialog needs the field, its label and the button itself, so they are handed over once
    // all three exist.
    dialog.mRoomCodeInput = &field;
    dialog.mRoomCodeText = &typed;
    dialog.mJoinRoomBtn = &join;
    return dialog;
}

// In this dialog mMessage is the large code label, empty until a code is set, and not the hint
// below it. There is no CLOSE button; the panel offers SHARE and JOIN.
ShareRoomCodeDialog& buildShareDialog(SceneObject& canvas, SceneObject& controller) {
    auto& dialog = controller.addComponent<ShareRoomCodeDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "shareRoomCodeDialog", {1000.0f, 640.0f}, dialog);
    makePanelText(panel, "title", "YOUR ROOM CODE", {0.0f, 235.0f, 0.0f}, TITLE_SIZE);
    dialog.mMessage = &makeBoldText(panel, "roomCode", "", {0.0f, 80.0f, 0.0f}, ROOM_CODE_SIZE,
                                    art::HIGHLIGHT_TEXT);
    makePanelText(panel, "hint", "Give this code to your friends to join your table.",
                  {0.0f, -60.0f, 0.0f}, 30.0f);
    makeButton(panel, "shareButton", "SHARE", DIALOG_BUTTON_SIZE, {-180.0f, -200.0f, 0.0f},
               callOn(dialog, &ShareRoomCodeDialog::onShare));
    makeButton(panel, "joinButton", "JOIN", DIALOG_BUTTON_SIZE, {180.0f, -200.0f, 0.0f},
               callOn(dialog, &ShareRoomCodeDialog::onJoinRoom));
    return dialog;
}

// Title and message both start empty, so the dialog has to fill them before the panel is shown.
// Without a CLOSE button, the panel's own choices are to accept or to reject.
RematchRequestDialog& buildRematchRequestDialog(SceneObject& canvas, SceneObject& controller) {
    auto& dialog = controller.addComponent<RematchRequestDialog>();
    SceneObject& panel = makeDialogPanel(canvas, "rematchRequestDialog", {900.0f, 520.0f}, dialog);
    dialog.mTitle = &makePanelText(panel, "title", "", {0.0f, 170.0f, 0.0f}, TITLE_SIZE);
    dialog.mMessage = &makePanelText(panel, "message", "", {0.0f, 40.0f, 0.0f}, MESSAGE_SIZE);
    makeButton(panel, "acceptButton", "ACCEPT", DIALOG_BUTTON_SIZE, {-180.0f, -160.0f, 0.0f},
               callOn(dialog, &RematchRequestDialog::onRematchAccepted));
    makeButton(panel, "rejectButton", "REJECT", DIALOG_BUTTON_SIZE, {180.0f, -160.0f, 0.0f},
               callOn(dialog, &RematchRequestDialog::onRematchRejected));
    return dialog;
}

ShareSheet& buildShareSheet(SceneObject& canvas, SceneObject& controller) {
    auto& sheet = controller.addComponent<ShareSheet>();
    SceneObject& toast = makeBanner(canvas, "ShareToast", {0.0f, -420.0f, 0.0f});
    // Depends on makeBanner putting the Toast on the object it returns.
    sheet.mToast = toast.getComponent<Toast>();
    return sheet;
}

} // namespace

// Turns a call on the private-table link into a button action. The link is looked up at each tap
// and not when the dialog is built, so it need not be on the controller yet at that time. If the
// controller or the link is missing, the tap does nothing. The given call must not be empty,
// because invoking an empty std::function throws.
std::function<void()> onPrivateTable(SceneObject& controller,
                                     std::function<void(PrivateTableLink&)> call) {
    engine::ObjectHandle handle(controller);
    return [handle, call = std::move(call)] {
        SceneObject* object = handle.get();
        if (object == nullptr) {
            return;
        }
        // A new reference for each tap, so no link found earlier is kept between taps.
        PrivateTableRef link;
        link.findOn(*object);
        if (PrivateTableLink* table = link.get()) {
            call(*table);
        }
    };
}

// The order decides the stacking on the canvas: the toast is made last and so lies over the panels
// built here. The pointers in the result are good only as long as the controller's components
// exist.
PrivateTableDialogs buildPrivateTableDialogs(SceneObject& canvas, SceneObject& controller) {
    PrivateTableDialogs dialogs;
    dialogs.mChoosePlayerDialog = &buildChoosePlayersDialog(canvas, controller);
    dialogs.mRematchRequestDialog = &buildRematchRequestDialog(canvas, controller);
    dialogs.mJoinRoomDialog = &buildJoinRoomDialog(canvas, controller);
    dialogs.mShareDialog = &buildShareDialog(canvas, controller);
    dialogs.mPrivateTableDialog = &buildPrivateTableDialog(canvas, controller);
    dialogs.mShareSheet = &buildShareSheet(canvas, controller);
    return dialogs;
}

} // namespace velmora::scenes
