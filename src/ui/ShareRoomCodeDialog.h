// Shows the creator of a private table its room code, large enough to read out, with a
// share button (the table's share sheet; on a desktop the clipboard) and a button to go on
// and wait for the friends. It never dims by itself; its message line is the code.
#pragma once

#include "ui/Dialog.h"
#include "ui/PrivateTableLink.h"

namespace velmora {

class ShareRoomCodeDialog : public Dialog {
public:
    static constexpr const char* WAITING_FOR_FRIENDS = "Waiting for your friends to join...";

    // The table, found on this object on first use.
    PrivateTableRef mPrivateTable;

    void onShare();
    // Goes on to wait for the friends: dim, the table's waiting panel (the progress panel
    // with its quit button, the code and SHARE), hide.
    void onJoinRoom();

protected:
    bool dims() const override { return false; }
    // Only the message: the room code.
    void setTexts(std::string_view title, std::string_view message) override;
};

} // namespace velmora
