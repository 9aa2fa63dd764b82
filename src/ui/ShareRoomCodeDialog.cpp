/*
 * Both buttons pass their work to the table through a link looked up at each press, and skip that
 * step when there is none.
 */
#include "ui/ShareRoomCodeDialog.h"

namespace velmora {

void ShareRoomCodeDialog::setTexts(std::string_view title, std::string_view message) {
    (void)title;
    setText(mMessage, std::string(message));
}

void ShareRoomCodeDialog::onShare() {
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->shareRoomCode();
    }
}

// Without a table it still dims and hides; only the waiting is left out.
void ShareRoomCodeDialog::onJoinRoom() {
    setDimmed(true);
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->waitForFriends();
    }
    hide();
}

} // namespace velmora
