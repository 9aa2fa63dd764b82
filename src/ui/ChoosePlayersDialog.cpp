/*
 * Puts the room-code prefix before the message and leaves the title unchanged.
 */
#include "ui/ChoosePlayersDialog.h"

namespace velmora {

void ChoosePlayersDialog::setTexts(std::string_view title, std::string_view message) {
    Dialog::setTexts(title, std::string(ROOM_CODE_PREFIX) + std::string(message));
}

} // namespace velmora
