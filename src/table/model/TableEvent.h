// What follows from an accepted move, in order; the table controller plays each one on
// screen (card flights, sounds, hints, timers).
#pragma once

#include "cards/CardId.h"
#include "table/model/Move.h"

namespace velmora {

enum class TableEventKind {
    TurnBegun,      // mSeat holds the turn
    CardDrawn,      // mSeat took mCard from the stock (mFromStock) or the discard pile
    CardDiscarded,  // mSeat put mCard on the discard pile
    StockRebuilt,   // the stock ran out: mCount cards under the pile's top became the stock
    Shown,          // mSeat showed, closing with mCard (invalid: with the whole hand)
    Grouped,        // mSeat made a group of mCount cards
    Declared,       // mSeat declared its groups, losing mPoints
    GameOver,       // every seat still in the game has declared; mSeat won (0: no valid show)
    SeatLeft,       // mSeat left the game
    LaidDown,       // the hand of mSeat, which left, was laid down for the results (mPoints)
};

struct TableEvent {
    TableEventKind mKind = TableEventKind::TurnBegun;
    int mSeat = 0;
    CardId mCard;
    bool mFromStock = false;
    int mCount = 0;
    int mPoints = 0;
    // The origin of the move that caused the event (the deal's events: LocalPerson).
    MoveOrigin mOrigin = MoveOrigin::LocalPerson;
};

} // namespace velmora
