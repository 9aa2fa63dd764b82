#include "table/WrongShowOutcome.h"

namespace velmora {

WrongShowOutcome wrongShowOutcome(const WrongShowTable& table) {
    if (table.startingLineup < 2) {
        return WrongShowOutcome::End;
    }
    if (table.activePeople >= 3) {
        return WrongShowOutcome::Leave;
    }
    if (table.mode == GameMode::PRIVATE_TABLE) {
        return WrongShowOutcome::End;
    }
    if (table.mode != GameMode::MULTIPLAYER) {
        return WrongShowOutcome::None;
    }
    if (table.startingLineup == 2) {
        return WrongShowOutcome::End;
    }
    // A random table of 3 or 4 seats ends once every seat beyond two was removed and at
    // most one is computer-played; with two computer seats, or one and fewer removals,
    // the shower leaves.
    const int computers = table.computerSeats;
    const int dropped = table.droppedSeats;
    const int endingDrops = table.startingLineup - 2;
    if (computers >= 2 || (computers == 1 && dropped < endingDrops)) {
        return WrongShowOutcome::Leave;
    }
    if (computers <= 1 && dropped == endingDrops) {
        return WrongShowOutcome::End;
    }
    return WrongShowOutcome::None;
}

} // namespace velmora
