// The info dialog: a title and a message with an OK button. In the game scene its OK
// confirms through the table (which closes it and leaves the table); elsewhere OK only
// closes it.
#pragma once

#include "ui/Dialog.h"

namespace velmora {

class ResultDialog : public Dialog {
public:
    void onOk() { hide(); }
    // What the OK button does: the table's info-dialog handler when there is a table.
    void onConfirm();
};

} // namespace velmora
