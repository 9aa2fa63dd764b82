// The table of one game as plain data: the seats and their hands, the stock in order, the
// discard pile, the joker card, the closed show card, whose turn it is and its phase, each
// seat's declaration and points, departures and the winner. One entry point, apply(), takes
// a move of any seat and either refuses it with its reason or changes the table and returns
// the events that follow. The rules that decide whether a turn, a draw, a discard, a show,
// a group or a declaration is allowed live here and nowhere else: the turn passes to the
// next seat in ascending id order that has not left, and to no other.
// No engine, no clock, no randomness of its own (a rebuilt stock is shuffled from the
// game's shoe order), so every client that applies the same moves holds the same table.
#pragma once

#include "cards/CardId.h"
#include "table/model/Move.h"
#include "table/model/MoveResult.h"
#include "table/model/SeatState.h"
#include "table/model/TableSnapshot.h"
#include "table/model/TurnPhase.h"

#include <optional>
#include <vector>

namespace velmora {

inline constexpr int NUM_OF_CARDS = 13;        // cards in a hand between turns
inline constexpr int MIN_GROUP_CARDS = 3;      // the smallest group that can be made

enum class CardPlace { Stock, Pile, Hand, Joker, Closed };

class TableModel {
public:
    // A new game: seats in turn order (ascending ids), the shoe top first as the deal takes
    // it, and the shoe's index order (it seeds the shuffle of a rebuilt stock). Deals
    // NUM_OF_CARDS to each seat one at a time, then the open card, then the joker card.
    // Returns the deal as CardDrawn events from the stock, and the open card's discard.
    // firstSeat is the seat the first turn goes to (offline the local seat; the next live
    // seat after it once it left); 0 leaves the first turn to the table's authority
    // (online the master client, which the room service may replace during the deal).
    TableEvents startGame(const std::vector<int>& seatIds, const std::vector<CardId>& shoe,
                          std::vector<int> shoeOrder, int firstSeat = 0);

    MoveResult apply(const Move& move);
    // The refusal apply() would give, without changing the table (a remote move is checked
    // before it is acknowledged); none when the move would be accepted.
    std::optional<Refusal> check(const Move& move) const;

    TurnPhase phase() const { return mState.mPhase; }
    int turn() const { return mState.mTurn; }            // 0 before the first turn
    int shower() const { return mState.mShower; }        // 0 before a show
    int firstSeat() const { return mState.mFirstSeat; }  // 0: the authority chooses
    // The seat after `after` in turn order: the next higher id that has not left, wrapping
    // to the lowest; 0 when every seat left. `after` need not be a seat (0: the lowest).
    int nextSeat(int after) const;
    // The seat the next BeginTurn must name, or 0 when no turn can be given now (the turn
    // holder has not discarded, a show was made) or when the authority chooses the first.
    int seatDue() const;
    int declarations() const;                     // seats that have declared
    int winner() const { return mState.mWinner; }        // the valid first show's seat, else 0
    const std::vector<SeatState>& seats() const { return mState.mSeats; }
    const SeatState* seat(int id) const;
    // The stock, its next card last; the discard pile, its top last.
    const std::vector<CardId>& stock() const { return mState.mStock; }
    const std::vector<CardId>& pile() const { return mState.mPile; }
    std::optional<CardId> openCard() const;
    std::optional<CardId> jokerCard() const { return mState.mJoker; }
    std::optional<CardId> closingCard() const { return mState.mClosing; }
    int reshuffles() const { return mState.mReshuffles; }
    bool holds(int seat, CardId card) const;

    // ---- Snapshot (TableSnapshot.h; its JSON form in SnapshotJson.h) ----------------------
    // The whole table as a value: fromSnapshot(snapshot()) is a model equal to this one.
    TableSnapshot snapshot() const;
    // What seat `seat` may see; a view of no seat (mSeat 0, no hand) for an unknown id.
    SeatView seatView(int seat) const;
    // A model rebuilt from a snapshot, or why the snapshot cannot be a table (snapshotFault).
    static Parsed<TableModel> fromSnapshot(const TableSnapshot& snapshot);
    // Where a card lies; with the seat for a hand card.
    CardPlace placeOf(CardId card, int* seat = nullptr) const;

private:
    SeatState* findSeat(int id);
    std::optional<Refusal> checkTurn(const Move& move, TurnPhase wanted) const;
    std::optional<Refusal> checkBeginTurn(const Move& move) const;
    std::optional<Refusal> checkDeclare(const Move& move) const;
    std::optional<Refusal> checkLayDown(const Move& move) const;
    // Every card of the groups is the seat's, and named once.
    bool ownsGroups(int seatId, const std::vector<std::vector<CardId>>& groups) const;
    TableEvents beginTurn(int seat);
    TableEvents draw(int seat, bool fromStock);
    TableEvents discard(int seat, CardId card);
    TableEvents show(int seat, CardId card);
    TableEvents declare(int seat, const std::vector<std::vector<CardId>>& groups);
    TableEvents leave(int seat);
    TableEvents layDown(int seat, const std::vector<std::vector<CardId>>& groups);
    // The pile under its top becomes the stock when the stock is empty and there is one.
    void rebuildStockIfEmpty(TableEvents& events);

    // All of the table; a snapshot is a copy of it.
    TableSnapshot mState;
};

} // namespace velmora
