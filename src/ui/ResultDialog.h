// The info dialog: a title and a message with an OK button. In the game scene its OK
// confirms through the table (which closes it and leaves the table); elsewhere OK only
// closes it.
#pragma once

#include "ui/Dialog.h"

namespace velmora {

class ResultDialog : public Dialog {
public:
    // Scene references: OK, and the button of a second choice where the scene has one
    // (hidden unless asked for).
    engine::ObjectHandle mOkButton;
    engine::ObjectHandle mChoiceButton;

    void onOk() { hide(); }
    // What the OK button does: the table's info-dialog handler when there is a table.
    void onConfirm();
    // Shows the second choice beside OK, or OK alone in the middle.
    void offerChoice(bool offered);
};

} // namespace velmora
