/*
 * Takes a room code from an InputField and passes it to the private table. Keypad presses go
 * through the same field as typed text, so its filter and limit cover both, while
 * onInputValueChanged turns the text's length into the state of the Join button. An accepted code
 * is kept in the app's JoinRoomMemory before the table is asked to join.
 */
#include "ui/JoinRoomDialog.h"

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"

namespace velmora {

std::string& JoinRoomDialog::roomCode() {
    return app().context<JoinRoomMemory>().mRoomCode;
}

void JoinRoomDialog::onShow() {
    if (InputField* field = mRoomCodeInput.get()) {
        field->setText("");
        field->activate();
    }
    // Set directly, so Join starts disabled even when the field is missing or was already empty
    // and has no change to report.
    setJoinEnabled(false);
}

void JoinRoomDialog::onHide() {
    if (InputField* field = mRoomCodeInput.get()) {
        field->deactivate();
    }
}

void JoinRoomDialog::onInputValueChanged(const std::string& value) {
    setJoinEnabled(value.size() >= static_cast<std::size_t>(ROOM_CODE_LENGTH));
}

void JoinRoomDialog::onOk() {
    InputField* field = mRoomCodeInput.get();
    const std::string code = field != nullptr ? field->text() : std::string();
    if (code.size() < static_cast<std::size_t>(ROOM_CODE_LENGTH)) {
        return; // Enter on a short code: Join is not enabled yet
    }
    // Remembered before the table is looked up, so the code is kept even when no link is found.
    roomCode() = code;
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->joinRoom(code);
        link->hidePlayers();
        link->showProgress(JOINING_ROOM, true);
    }
    hide();
}

void JoinRoomDialog::onKeypadDigit(int digit) {
    InputField* field = mRoomCodeInput.get();
    if (field != nullptr && digit >= 0 && digit <= 9) {
        // Digit 7 becomes the one-character string "7".
        field->append(std::string(1, static_cast<char>('0' + digit)));
    }
}

void JoinRoomDialog::onKeypadDelete() {
    if (InputField* field = mRoomCodeInput.get()) {
        field->deleteLast();
    }
}

void JoinRoomDialog::setJoinEnabled(bool enabled) {
    engine::Button* join = mJoinRoomBtn.get();
    if (join == nullptr) {
        return;
    }
    join->mInteractable = enabled;
    if (auto* face = join->object().getComponent<engine::Image>()) {
        face->mColor = enabled ? engine::Color{} : DISABLED_TINT;
    }
}

} // namespace velmora
