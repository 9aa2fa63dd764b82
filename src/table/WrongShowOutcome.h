// What a wrong first show at an online table leads to, from the table as it stands: the
// shower leaves the room and the others play on without the seat, or the game ends in
// favour of the others. Counts that do not fit the seats lead to no further step.
#pragma once

#include "core/GameMode.h"

namespace velmora {

enum class WrongShowOutcome { Leave, End, None };

struct WrongShowTable {
    GameMode mode = GameMode::MULTIPLAYER;
    int startingLineup = 0; // seats at the start of the game
    int activePeople = 0;   // people still at the table, the shower included
    int computerSeats = 0;  // seats played by the computer, taken-over seats included
    int droppedSeats = 0;   // seats removed from the game
};

WrongShowOutcome wrongShowOutcome(const WrongShowTable& table);

} // namespace velmora
