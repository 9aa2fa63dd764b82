// The seat-count chooser: one button per seat count, each wired by the scene to its
// controller's onPlayersChosen(count). It never shows the dim layer itself (the controller
// decides), and its message line carries a private table's room code.
#pragma once

#include "ui/Dialog.h"

namespace velmora {

class ChoosePlayersDialog : public Dialog {
public:
    static constexpr const char* ROOM_CODE_PREFIX = "ROOM CODE: ";

protected:
    bool dims() const override { return false; }
    void setTexts(std::string_view title, std::string_view message) override;
};

} // namespace velmora
