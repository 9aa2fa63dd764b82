// The table model written out as values and rebuilt from them, with the checks that keep a
// snapshot from outside from making a table the moves could never have made.
#include "table/model/TableSnapshot.h"

#include "rules/HandScoring.h"
#include "table/model/TableModel.h"

#include <algorithm>

namespace velmora {

namespace {

// Looks at ids alone, so a seat that has left still counts as a seat of the table.
bool isSeatOf(const TableSnapshot& snapshot, int id) {
    return std::any_of(snapshot.mSeats.begin(), snapshot.mSeats.end(),
                       [id](const SeatState& seat) { return seat.mId == id; });
}

// Seat ids are positive, which leaves 0 free to mean that no seat is named.
bool isSeatOrNone(const TableSnapshot& snapshot, int id) {
    return id == 0 || isSeatOf(snapshot, id);
}

// Every card valid and in one place at most; the reason otherwise.
std::optional<std::string> cardFault(const TableSnapshot& snapshot) {
    // One counter per shoe position, shared by all the places below, so a card repeated within one
    // place is caught just like a card lying in two.
    std::vector<int> seen(SHOE_SIZE, 0);
    std::optional<std::string> fault;
    auto count = [&](CardId card, const char* where) {
        // The first fault is kept; later cards are still passed in but change nothing.
        if (fault) {
            return;
        }
        // Validity is tested before the index is used, since the index addresses the counters.
        if (!card.valid()) {
            // With card 7 in a hand and in the pile, the hand raises its counter to 1 and the pile
            // to 2, so the message names the pile, the place counted later.
            fault = std::string("a card that is not in the shoe, in the ") + where;
        } else if (++seen[static_cast<std::size_t>(card.mIndex)] > 1) {
            fault = std::string("card ") + std::to_string(card.mIndex) + " lies in two places (one in the " + where + ")";
        }
    };
    for (const SeatState& seat : snapshot.mSeats) {
        for (const CardId card : seat.mHand) {
            count(card, "hands");
        }
    }
    for (const CardId card : snapshot.mStock) {
        count(card, "stock");
    }
    for (const CardId card : snapshot.mPile) {
        count(card, "pile");
    }
    if (snapshot.mJoker) {
        count(*snapshot.mJoker, "joker card");
    }
    if (snapshot.mClosing) {
        count(*snapshot.mClosing, "closing card");
    }
    return fault;
}

std::optional<std::string> seatFault(const TableSnapshot& snapshot) {
    for (std::size_t i = 0; i < snapshot.mSeats.size(); ++i) {
        const SeatState& seat = snapshot.mSeats[i];
        const std::string name = "seat " + std::to_string(seat.mId);
        if (seat.mId <= 0) {
            return "a seat id must be positive, not " + std::to_string(seat.mId);
        }
        // Comparing with earlier seats only is enough to meet each pair once; the later of two
        // equal ids is reported.
        for (std::size_t j = 0; j < i; ++j) {
            if (snapshot.mSeats[j].mId == seat.mId) {
                return name + " is there twice";
            }
        }
        // One card above the 13 of a resting hand, because a seat that has drawn holds 14 until it
        // puts one down. The limit is the same in every phase.
        if (seat.mHand.size() > static_cast<std::size_t>(NUM_OF_CARDS + 1)) {
            return name + " holds more than " + std::to_string(NUM_OF_CARDS + 1) + " cards";
        }
        if (seat.mLaidDown && !seat.mLeft) {
            return name + " has its hand laid down but has not left";
        }
        if (seat.mPoints < 0 || seat.mPoints > MAX_LOSING_POINTS) {
            return name + " has points outside 0 to " + std::to_string(MAX_LOSING_POINTS);
        }
        // Groups name cards that stay in the hand, so they are checked against it here and are not
        // counted as a place of their own in cardFault.
        for (const auto& group : seat.mGroups) {
            for (const CardId card : group) {
                if (std::find(seat.mHand.begin(), seat.mHand.end(), card) == seat.mHand.end()) {
                    return name + " declared a card it does not hold";
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TurnPhase> turnPhaseNamed(std::string_view name) {
    // A phase added to the enum must be added to this list too, or its name will not be read back.
    for (const TurnPhase phase : {TurnPhase::Dealing, TurnPhase::Drawing, TurnPhase::Discarding, TurnPhase::Passing,
                                  TurnPhase::Declaring, TurnPhase::Finished}) {
        if (name == toString(phase)) {
            return phase;
        }
    }
    return std::nullopt;
}

std::optional<std::string> snapshotFault(const TableSnapshot& snapshot) {
    // Seats come first: the turn, show and winner checks further down rely on ids that are
    // positive and distinct.
    if (auto fault = seatFault(snapshot)) {
        return fault;
    }
    if (auto fault = cardFault(snapshot)) {
        return fault;
    }
    std::vector<bool> inOrder(SHOE_SIZE, false);
    for (const int index : snapshot.mShoeOrder) {
        // The range tests stand before the lookup, which would otherwise read outside the vector.
        // The order {3, 0, 3} fails at its third entry; an empty or partial order passes.
        if (index < 0 || index >= SHOE_SIZE || inOrder[static_cast<std::size_t>(index)]) {
            return std::string("the shoe order is not a list of distinct shoe positions");
        }
        inOrder[static_cast<std::size_t>(index)] = true;
    }
    if (snapshot.mReshuffles < 0) {
        return std::string("a negative number of reshuffles");
    }
    const bool turnHeld = snapshot.mPhase != TurnPhase::Dealing;
    // Dealing demands turn 0 and every other phase a seat of the table: Drawing with turn 0 is
    // refused, and so is Dealing with turn 2.
    if (turnHeld ? !isSeatOf(snapshot, snapshot.mTurn) : snapshot.mTurn != 0) {
        return "the turn is with seat " + std::to_string(snapshot.mTurn) + " in phase " + toString(snapshot.mPhase);
    }
    const bool shown = snapshot.mPhase == TurnPhase::Declaring || snapshot.mPhase == TurnPhase::Finished;
    // The same pairing for the show: a shower is required in Declaring and Finished, and must be 0
    // before them.
    if (shown ? !isSeatOf(snapshot, snapshot.mShower) : snapshot.mShower != 0) {
        return "the show is by seat " + std::to_string(snapshot.mShower) + " in phase " + toString(snapshot.mPhase);
    }
    if (!isSeatOrNone(snapshot, snapshot.mFirstSeat) || !isSeatOrNone(snapshot, snapshot.mWinner)) {
        return std::string("the first seat or the winner is no seat of the table");
    }
    return std::nullopt;
}

TableSnapshot TableModel::snapshot() const {
    return mState;
}

Parsed<TableModel> TableModel::fromSnapshot(const TableSnapshot& snapshot) {
    // The check runs before a model is built, so a refused snapshot yields only its reason and no
    // half-filled table.
    if (std::optional<std::string> fault = snapshotFault(snapshot)) {
        return {std::nullopt, *fault};
    }
    TableModel model;
    model.mState = snapshot;
    return {std::move(model), {}};
}

SeatView TableModel::seatView(int seatId) const {
    SeatView view;
    // An unknown id skips this block and keeps the view's defaults, while the public part below is
    // still filled in.
    if (const SeatState* own = seat(seatId)) {
        view.mSeat = seatId;
        view.mHand = own->mHand;
    }
    for (const SeatState& state : mState.mSeats) {
        SeatPublic& other = view.mSeats.emplace_back();
        other.mId = state.mId;
        // Other hands leave here as a count, never as cards.
        other.mCardCount = static_cast<int>(state.mHand.size());
        other.mLeft = state.mLeft;
        other.mDeclared = state.mDeclared;
        other.mLaidDown = state.mLaidDown;
        // Until then the groups stay empty and mValidShow false, whatever the state holds.
        if (state.mDeclared || state.mLaidDown) {
            other.mGroups = state.mGroups;
            other.mValidShow = state.mValidShow;
        }
        // Points also show for a seat that left without declaring; for a seat still playing they
        // read 0.
        other.mPoints = state.mDeclared || state.mLeft ? state.mPoints : 0;
    }
    view.mPile = mState.mPile;
    view.mJoker = mState.mJoker;
    // Only the size is given, since the stock's order would reveal the coming draws.
    view.mStockCount = static_cast<int>(mState.mStock.size());
    // The closing card is reduced to whether there is one; its face is not passed on.
    view.mClosed = mState.mClosing.has_value();
    view.mTurn = mState.mTurn;
    view.mShower = mState.mShower;
    view.mWinner = mState.mWinner;
    view.mPhase = mState.mPhase;
    return view;
}

} // namespace velmora
