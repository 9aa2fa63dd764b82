// The table model's state as plain values, to copy a table to another client or to keep
// it: TableSnapshot is all of it (a model rebuilt from it is equal to the one that wrote
// it and goes on to the same events); SeatView is what one seat may see: its own hand,
// the pile, the joker card, how many cards the stock and every other hand hold, whose turn
// it is, the phase, and the declarations made so far. Both have a JSON form
// (SnapshotJson.h); cards are written as the card notation ("Ah:0", "PJ:1").
//
// Who uses it: a person coming back to their seat gets the SeatView of that seat from a
// client that holds the whole table; a refereeing client would hold a TableSnapshot.
#pragma once

#include "cards/CardId.h"
#include "table/model/SeatState.h"
#include "table/model/TurnPhase.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A value read from outside, or the reason it could not be (nothing throws).
template <typename T> struct Parsed {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

struct TableSnapshot {
    std::vector<SeatState> mSeats; // in turn order
    std::vector<CardId> mStock;    // next card last
    std::vector<CardId> mPile;     // top last
    std::optional<CardId> mJoker;
    std::optional<CardId> mClosing;
    std::vector<int> mShoeOrder;   // seeds the shuffle of a rebuilt stock
    int mReshuffles = 0;
    int mTurn = 0;
    int mShower = 0;
    int mFirstSeat = 0;
    int mWinner = 0;
    TurnPhase mPhase = TurnPhase::Dealing;

    bool operator==(const TableSnapshot&) const = default;
};

// Another seat as one seat sees it: no cards but the ones it declared.
struct SeatPublic {
    int mId = 0;
    int mCardCount = 0;
    bool mLeft = false;
    bool mDeclared = false;
    bool mLaidDown = false;                   // it left, and its hand was laid down
    std::vector<std::vector<CardId>> mGroups; // once declared or laid down
    bool mValidShow = false;
    int mPoints = 0;

    bool operator==(const SeatPublic&) const = default;
};

struct SeatView {
    int mSeat = 0;                 // whose view it is
    std::vector<CardId> mHand;     // that seat's cards, in the order they arrived
    std::vector<SeatPublic> mSeats; // every seat in turn order, the viewer's too
    std::vector<CardId> mPile;     // top last
    std::optional<CardId> mJoker;
    int mStockCount = 0;
    bool mClosed = false;          // the show's closing card lies face down
    int mTurn = 0;
    int mShower = 0;
    int mWinner = 0;
    TurnPhase mPhase = TurnPhase::Dealing;

    bool operator==(const SeatView&) const = default;
};

// What is wrong with a snapshot read from outside (a card missing, twice or out of the
// shoe, a turn for no seat, ...), or nothing when a model can be rebuilt from it.
std::optional<std::string> snapshotFault(const TableSnapshot& snapshot);

// The phase with the name toString(TurnPhase) gives it.
std::optional<TurnPhase> turnPhaseNamed(std::string_view name);

} // namespace velmora
