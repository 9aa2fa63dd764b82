/*
 * Routes a confirmed OK through the table, falling back to onOk() when there is none.
 */
#include "ui/ResultDialog.h"

namespace velmora {

void ResultDialog::onConfirm() {
    if (TableLink* link = table()) {
        link->onHideInfoDialog();
    } else {
        onOk();
    }
}

} // namespace velmora
