// Random games played move by move, legal moves mixed with refused ones: after every move
// each of the 106 cards lies in exactly one place, hands hold 13 cards between turns, and
// a refused move changes nothing.
#include "table/model/TableModel.h"

#include "ShuffledTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace velmora {
namespace {

// Plays seeded random games on a TableModel and checks its bookkeeping after each step. RandomGame
// picks the moves: playTurn begins a turn, draws, then discards or shows, and slips in moves that
// must be refused. Accepted moves go through applyOk, which recounts the whole shoe with this
// function; refused ones are checked by comparing a Snapshot from before with one from after. One
// generator per game both shuffles the shoe and picks the moves, so a seat count and a seed replay
// the same game.
void expectEveryCardInOnePlace(const TableModel& table) {
    std::vector<int> seen(SHOE_SIZE, 0);
    auto count = [&](CardId card) {
        // A failed ASSERT leaves only this lambda, so an invalid card is reported and its index is
        // not used to address the counts.
        ASSERT_TRUE(card.valid());
        ++seen[static_cast<std::size_t>(card.mIndex)];
    };
    for (const SeatState& seat : table.seats()) {
        std::for_each(seat.mHand.begin(), seat.mHand.end(), count);
    }
    std::for_each(table.stock().begin(), table.stock().end(), count);
    std::for_each(table.pile().begin(), table.pile().end(), count);
    if (table.jokerCard()) {
        count(*table.jokerCard());
    }
    // A card laid down to show is in neither a hand nor the pile, so without this it would count
    // as lost.
    if (table.closingCard()) {
        count(*table.closingCard());
    }
    for (int index = 0; index < SHOE_SIZE; ++index) {
        // A count of 0 means the card was lost, 2 that it lies in two places.
        ASSERT_EQ(seen[static_cast<std::size_t>(index)], 1) << "card " << index;
    }
}

// Holds copies, not references, so it stays as it was while the table changes. The vectors compare
// element by element, so a mere change of order in a hand, the stock or the pile counts as a
// difference.
struct Snapshot {
    TurnPhase phase;
    int turn;
    std::vector<CardId> stock, pile;
    std::vector<std::vector<CardId>> hands;

    explicit Snapshot(const TableModel& table)
        : phase(table.phase()), turn(table.turn()), stock(table.stock()), pile(table.pile()) {
        for (const SeatState& seat : table.seats()) {
            hands.push_back(seat.mHand);
        }
    }
    bool operator==(const Snapshot&) const = default;
};

class RandomGame {
public:
    RandomGame(int seats, unsigned seed) : mRandom(seed), mSeats(seats), mTable(shuffledTable(seats, mRandom)) {}

    // A move that must be refused in the current state, or none.
    void tryAnIllegalMove() {
        // The seat after the current one, wrapping round: with 4 seats, turn 4 gives 4 % 4 + 1 =
        // 1.
        const int other = mTable.turn() % mSeats + 1;
        const Move moves[] = {
            Move::drawFromStock(other),
            Move::discard(mTable.turn(), CardId{(mTable.pile().empty() ? 0 : mTable.pile().front().mIndex)}),
            Move::group(mTable.turn(), {}),
            Move::declare(other, {}),
        };
        const Move& move = moves[pick(std::size(moves))];
        if (move.mKind == MoveKind::Declare && mTable.phase() == TurnPhase::Declaring) {
            return; // may be legal then
        }
        // With an empty pile the discard above names card 0, which the seat may really hold, for
        // example after it took the only open card. That move would be legal, so it is skipped.
        if (move.mKind == MoveKind::Discard && mTable.phase() == TurnPhase::Discarding &&
            mTable.holds(move.mSeat, move.mCard)) {
            return;
        }
        const Snapshot before(mTable);
        EXPECT_FALSE(mTable.apply(move)) << toString(move.mKind);
        EXPECT_TRUE(Snapshot(mTable) == before);
    }

    // Plays one whole turn; false once the game is over.
    bool playTurn() {
        const int seat = mTable.turn() % mSeats + 1;
        applyOk(Move::beginTurn(seat));
        tryAnIllegalMove();
        // With the stock empty an open card is taken for certain; otherwise it is taken one time
        // in three.
        const bool takeOpen = mTable.openCard() && (mTable.stock().empty() || pick(3) == 0);
        if (!takeOpen && mTable.stock().empty()) {
            return false; // nothing to draw: the random game stops here
        }
        applyOk(takeOpen ? Move::takeOpenCard(seat, *mTable.openCard()) : Move::drawFromStock(seat));
        EXPECT_EQ(mTable.seat(seat)->mHand.size(), static_cast<std::size_t>(NUM_OF_CARDS + 1));
        tryAnIllegalMove();
        const std::vector<CardId>& hand = mTable.seat(seat)->mHand;
        // Copied out of the hand, since the move below changes the vector that hand refers to.
        const CardId card = hand[pick(hand.size())];
        // About one turn in sixty ends the game with a show, after which every seat declares, the
        // shower included.
        if (pick(60) == 0) {
            applyOk(Move::show(seat, card));
            for (int id = 1; id <= mSeats; ++id) {
                tryAnIllegalMove();
                applyOk(Move::declare(id, {mTable.seat(id)->mHand}));
            }
            EXPECT_EQ(mTable.phase(), TurnPhase::Finished);
            return false;
        }
        applyOk(Move::discard(seat, card));
        EXPECT_EQ(mTable.seat(seat)->mHand.size(), static_cast<std::size_t>(NUM_OF_CARDS));
        return true;
    }

    const TableModel& table() const { return mTable; }

private:
    // The distribution includes both ends, so pick(3) gives 0, 1 or 2. The bound must be at least
    // 1, because 0 - 1 wraps to the largest size_t.
    std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(mRandom); }
    void applyOk(const Move& move) {
        const MoveResult result = mTable.apply(move);
        // The streamed message is evaluated only on failure, so the refusal is not asked for when
        // the move was accepted.
        EXPECT_TRUE(result) << toString(move.mKind) << ": " << result.refusal().mReason;
        expectEveryCardInOnePlace(mTable);
    }

    // Must stay declared before mTable: members are initialised in declaration order, and
    // shuffledTable draws from this generator.
    std::mt19937 mRandom;
    int mSeats;
    TableModel mTable;
};

TEST(TableModelPropertyTest, RandomGamesKeepEveryCardInExactlyOnePlace) {
    int rebuilt = 0;
    for (int seats = 2; seats <= 4; ++seats) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << seats << " seats, seed " << seed);
            RandomGame game(seats, seed);
            expectEveryCardInOnePlace(game.table());
            for (int turn = 0; turn < 400 && game.playTurn(); ++turn) {
            }
            rebuilt += game.table().reshuffles();
            // Failures inside the helpers don't stop this loop, so it ends at the first failing
            // game, whose seats and seed the trace names.
            if (HasFailure()) {
                return;
            }
        }
    }
    // Guards the test itself: without a single reshuffle in the 120 games, rebuilding the stock
    // would have gone untested.
    EXPECT_GT(rebuilt, 0); // the long games ran through the stock
}

} // namespace
} // namespace velmora
