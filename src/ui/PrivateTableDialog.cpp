/*
 * Passes the player's choice on to the table link and closes itself. In both branches the create
 * flag is set before the link opens the next step; without a link the dialog still closes.
 */
#include "ui/PrivateTableDialog.h"

namespace velmora {

void PrivateTableDialog::onCreateRoom() {
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->setCreateRoom(true);
        link->onChooseCreate();
    }
    hide();
}

void PrivateTableDialog::onJoinRoom() {
    hide();
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->setCreateRoom(false);
        link->onJoinRoom();
    }
    setDimmed(true);
}

void PrivateTableDialog::onClose() {
    setDimmed(false);
    hide();
    if (TableLink* link = table()) {
        link->quitApp();
    }
}

} // namespace velmora
