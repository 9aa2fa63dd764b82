// The table of one game as plain data: the seats and their hands, the stock in order, the
// discard pile, the joker card, the closed show card, whose turn it is and its phase. One
// entry point, apply(), takes a move of any seat and either refuses it with its reason or
// changes the table and returns the events that follow. The rules that decide whether a
// draw, a discard, a show, a group or a declaration is allowed live here and nowhere else.
// No engine, no clock, no randomness of its own (a rebuilt stock is shuffled from the
// game's shoe order), so every client that applies the same moves holds the same table.
#pragma once

#include "cards/CardId.h"
#include "table/model/Move.h"
#include "table/model/MoveResult.h"
#include "table/model/TurnPhase.h"

#include <optional>
#include <vector>

namespace velmora {

inline constexpr int NUM_OF_CARDS = 13;        // cards in a hand between turns
inline constexpr int MIN_GROUP_CARDS = 3;      // the smallest group that can be made

struct SeatState {
    int mId = 0;
    std::vector<CardId> mHand; // in the order the cards arrived
    bool mDeclared = false;
    bool mLeft = false;
};

enum class CardPlace { Stock, Pile, Hand, Joker, Closed };

class TableModel {
public:
    // A new game: seats in turn order (ascending ids), the shoe top first as the deal takes
    // it, and the shoe's index order (it seeds the shuffle of a rebuilt stock). Deals
    // NUM_OF_CARDS to each seat one at a time, then the open card, then the joker card.
    // Returns the deal as CardDrawn events from the stock, and the open card's discard.
    TableEvents startGame(const std::vector<int>& seatIds, const std::vector<CardId>& shoe,
                          std::vector<int> shoeOrder);

    MoveResult apply(const Move& move);
    // The refusal apply() would give, without changing the table (a remote move is checked
    // before it is acknowledged); none when the move would be accepted.
    std::optional<Refusal> check(const Move& move) const;

    TurnPhase phase() const { return mPhase; }
    int turn() const { return mTurn; }            // 0 before the first turn
    int shower() const { return mShower; }        // 0 before a show
    const std::vector<SeatState>& seats() const { return mSeats; }
    const SeatState* seat(int id) const;
    // The stock, its next card last; the discard pile, its top last.
    const std::vector<CardId>& stock() const { return mStock; }
    const std::vector<CardId>& pile() const { return mPile; }
    std::optional<CardId> openCard() const;
    std::optional<CardId> jokerCard() const { return mJoker; }
    std::optional<CardId> closingCard() const { return mClosing; }
    int reshuffles() const { return mReshuffles; }
    bool holds(int seat, CardId card) const;
    // Where a card lies; with the seat for a hand card.
    CardPlace placeOf(CardId card, int* seat = nullptr) const;

private:
    SeatState* findSeat(int id);
    std::optional<Refusal> checkTurn(const Move& move, TurnPhase wanted) const;
    TableEvents beginTurn(int seat);
    TableEvents draw(int seat, bool fromStock);
    TableEvents discard(int seat, CardId card);
    TableEvents show(int seat, CardId card);
    TableEvents declare(int seat);
    // The pile under its top becomes the stock when the stock is empty and there is one.
    void rebuildStockIfEmpty(TableEvents& events);

    std::vector<SeatState> mSeats;
    std::vector<CardId> mStock;
    std::vector<CardId> mPile;
    std::optional<CardId> mJoker;
    std::optional<CardId> mClosing;
    std::vector<int> mShoeOrder;
    int mReshuffles = 0;
    int mTurn = 0;
    int mShower = 0;
    TurnPhase mPhase = TurnPhase::Dealing;
};

} // namespace velmora
