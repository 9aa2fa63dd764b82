/*
 * Shows the request's texts unchanged and passes the player's answer to the private table, if one
 * is found.
 */
#include "ui/RematchRequestDialog.h"

namespace velmora {

void RematchRequestDialog::setTexts(std::string_view title, std::string_view message) {
    setText(mTitle, std::string(title));
    setText(mMessage, std::string(message));
}

void RematchRequestDialog::onRematchAccepted() {
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->onRematchAccepted();
    }
}

void RematchRequestDialog::onRematchRejected() {
    if (PrivateTableLink* link = privateTableOf(mPrivateTable, *this)) {
        link->onRematchRejected();
    }
    // Runs even when no table was found; accepting leaves the closing to the table.
    hide();
}

} // namespace velmora
