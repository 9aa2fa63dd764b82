// Where the game stands: one seat holds the turn at a time, so one phase describes it.
#pragma once

namespace velmora {

enum class TurnPhase {
    Dealing,    // cards are being dealt; no seat holds the turn yet
    Drawing,    // the seat holding the turn has yet to draw
    Discarding, // it has drawn (14 cards) and puts one down, or shows
    Passing,    // it has discarded; the turn has not been given on yet
    Declaring,  // a seat has shown; every seat declares its groups
    Finished,   // every seat has declared
};

const char* toString(TurnPhase phase);

} // namespace velmora
