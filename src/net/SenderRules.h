// Whether a table message that arrived may be applied, judged from who sent it (the
// room service's own record of the sender), who is master client now, and the seats of
// the receiving table. A person's seat moves only by that person; a computer-played seat,
// a seat removed from the game (its cards are laid down for the results), the shoe order,
// the turns and every other message only the master client sends come only from the
// current master client; every id must name a seat of this table; a shoe order must be a
// permutation of the shoe positions.
//
// Whether the move fits the table (the card is where the message says, the seat holds
// the turn, the phase allows it) is the table model's to say: NetTable::refuseMove is
// asked after these rules pass.
#pragma once

#include "cards/CardId.h"
#include "net/TableMessages.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One seat of the receiving table as the network layer needs to see it.
struct TableSeat {
    int id = 0;                  // the seat's mID
    long long actor = 0;         // the person's actor number; 0 for a computer seat
    bool computerPlayed = false; // mIsAI: a computer seat, or a person gone or paused
    bool hasDrawn = false;       // it holds the turn and has drawn (the table model)
    bool hasTurn = false;        // it holds the turn (the table model)
    bool paused = false;         // mPaused
    bool dropped = false;        // it left the game (the table model)
    bool declared = false;       // its declaration is in (the table model)
    bool backPending = false;    // its person is back; the master client hands it back
};

const TableSeat* findSeat(const std::vector<TableSeat>& seats, int id);

// Why the message must not be applied, or nothing when it may.
std::optional<std::string> whySenderRefused(const TableMessage& message, long long from,
                                            long long master, const std::vector<TableSeat>& seats);

// Why the list is not a permutation of 0..105, or nothing when it is.
std::optional<std::string> whyNotShoeOrder(const std::vector<int>& cardIndices);

} // namespace velmora
