/*
 * Yes closes the question first, then asks the table, if there is one, to quit.
 */
#include "ui/QuitDialog.h"

namespace velmora {

void QuitDialog::onYes() {
    hide();
    if (TableLink* link = table()) {
        link->quitApp();
    }
}

} // namespace velmora
