// Joining a private table by its four-digit code, typed on the keyboard or on the
// dialog's own keypad. Only digits go in, four at most; Join is enabled once four are
// there. The last code joined with is kept for the app (JoinRoomMemory).
#pragma once

#include "engine/Handle.h"
#include "engine/TextLabel.h"
#include "engine/Button.h"
#include "ui/Dialog.h"
#include "ui/InputField.h"
#include "ui/PrivateTableLink.h"

#include <string>

namespace velmora {

// The join dialog's memory of the last code, one per app.
struct JoinRoomMemory {
    std::string mRoomCode; // empty at start
};

class JoinRoomDialog : public Dialog {
public:
    static constexpr int ROOM_CODE_LENGTH = 4;
    static constexpr const char* JOINING_ROOM = "Joining room. Please wait...";
    // The Join button's tint while it cannot be pressed.
    static constexpr engine::Color DISABLED_TINT{140, 140, 140, 255};

    // Scene references, set by the scene.
    engine::Handle<InputField> mRoomCodeInput;
    engine::Handle<engine::TextLabel> mRoomCodeText;
    engine::Handle<engine::Button> mJoinRoomBtn;

    // The table, found on this object on first use.
    PrivateTableRef mPrivateTable;

    // The last code joined with, in this app.
    std::string& roomCode();

    // Join is enabled from ROOM_CODE_LENGTH characters.
    void onInputValueChanged(const std::string& value);
    // Joins with the typed code: remembers it, the table joins, the seats hide, the
    // progress panel says so, the dialog closes. Nothing happens with a short code.
    void onOk();
    // The keypad.
    void onKeypadDigit(int digit);
    void onKeypadDelete();

protected:
    // A fresh code each time: empty field, Join disabled, the keyboard on the field.
    void onShow() override;
    void onHide() override;

private:
    void setJoinEnabled(bool enabled);
};

} // namespace velmora
