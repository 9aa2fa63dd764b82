// The quit question: no texts, Yes leaves the table, No returns to the game. It parks
// further up than the other dialogs because its panel is taller.
#pragma once

#include "ui/Dialog.h"

namespace velmora {

class QuitDialog : public Dialog {
public:
    engine::Vector3 hiddenPosition() const override { return {0.0f, 1500.0f, 0.0f}; }

    void onYes();
    void onNo() { hide(); }

protected:
    void setTexts(std::string_view, std::string_view) override {}
};

} // namespace velmora
