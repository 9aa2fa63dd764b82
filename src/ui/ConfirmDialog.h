// The confirmation: a title and a message with OK and cancel. The family behaviour is all
// it needs; the scene wires its two buttons to the controller that asked the question.
#pragma once

#include "ui/Dialog.h"

namespace velmora {

class ConfirmDialog : public Dialog {
public:
    void onOk() { hide(); }
    void onCancel() { hide(); }
};

} // namespace velmora
