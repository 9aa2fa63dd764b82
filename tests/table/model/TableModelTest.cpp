// The table model's door: each move in each phase, allowed or refused with its reason, and
// a refused move leaves the table as it was.
#include "table/model/TableModel.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velmora {
namespace {

// The shoe in creation order dealt to seats 1 and 2 unless others are named: seat 1 holds
// ids 0, 2, .. 24, seat 2 holds 1, 3, .. 25, the open card is 26, the joker card 27 and the
// stock's next card 28.
TableModel dealtTable(const std::vector<int>& seats = {1, 2}) {
    // The shoe is left unshuffled so that a test can work out where each card lies from its id.
    // The same sequence is passed twice, as card ids and as plain numbers.
    std::vector<CardId> shoe;
    std::vector<int> order(SHOE_SIZE);
    std::iota(order.begin(), order.end(), 0);
    for (const int index : order) {
        shoe.push_back(CardId{index});
    }
    TableModel table;
    table.startGame(seats, shoe, order);
    return table;
}

// These ids fit the two-seat deal, where 13 rounds use up ids 0 to 25. In a three-seat deal
// SEAT1_CARD and SEAT2_CARD still lie with their seats, but 26 and 28 are dealt into hands, so
// OPEN and STOCK_NEXT must not be used there.
constexpr CardId OPEN{26};
constexpr CardId SEAT1_CARD{0};
constexpr CardId SEAT2_CARD{1};
constexpr CardId STOCK_NEXT{28};

// The first `count` cards dealt to seat 1 at a table of two, in deal order: 3 gives ids 0, 2 and
// 4. Beyond 13 the list would run on to 26, the open card.
std::vector<CardId> seat1Cards(int count) {
    std::vector<CardId> cards;
    for (int i = 0; i < count; ++i) {
        cards.push_back(CardId{2 * i});
    }
    return cards;
}

TEST(TableModelTest, DealsThirteenEachThenTheOpenCardAndTheJokerCard) {
    const TableModel table = dealtTable();
    // Dealing the cards does not end the dealing phase; the first beginTurn does, which is why the
    // cases below can try a draw during the deal.
    EXPECT_EQ(table.phase(), TurnPhase::Dealing);
    ASSERT_EQ(table.seats().size(), 2u);
    EXPECT_EQ(table.seats()[0].mHand, seat1Cards(NUM_OF_CARDS));
    EXPECT_EQ(table.openCard(), OPEN);
    EXPECT_EQ(table.jokerCard(), CardId{27});
    // 106 - 26 - 2 = 78 cards are left after the hands, the open card and the joker card.
    EXPECT_EQ(table.stock().size(), static_cast<std::size_t>(SHOE_SIZE - 2 * NUM_OF_CARDS - 2));
    // The stock is drawn from the back of the vector, so its next card is the last element.
    EXPECT_EQ(table.stock().back(), STOCK_NEXT);
}

// Each case plays its `before` moves on a fresh deal, then asks check() and apply() about one more
// move. Both must agree, and a refusal must carry the expected code and a text while the phase,
// turn, pile, stock and hands stay as they were.
TEST(TableModelTest, MovesInEachPhaseAreAllowedOrRefusedWithTheirReason) {
    struct MoveCase {
        const char* name;
        std::vector<Move> before;
        Move move;
        const char* refusedWith; // null: allowed
    };
    const Move turn = Move::beginTurn(1);
    const Move draw = Move::drawFromStock(1);
    // The cases isolate one reason each. A discard for seat 2 names a card seat 2 really holds, so
    // only the turn can refuse it, and card 25 is in a hand, not on the pile. Naming a card twice
    // in a declaration is refused as not in hand. A seat that left can still be given the turn, so
    // its draw is refused for having left and not for being off turn.
    const MoveCase cases[] = {
        {"draw during the deal", {}, draw, refusal::stillDealing},
        {"first turn", {}, turn, nullptr},
        {"draw off turn", {turn}, Move::drawFromStock(2), refusal::notYourTurn},
        {"take the open card off turn", {turn}, Move::takeOpenCard(2, OPEN), refusal::notYourTurn},
        {"draw from the stock", {turn}, draw, nullptr},
        {"take the open card", {turn}, Move::takeOpenCard(1, OPEN), nullptr},
        {"take a card that is not the pile's top", {turn}, Move::takeOpenCard(1, CardId{25}), refusal::notPileTop},
        {"discard before drawing", {turn}, Move::discard(1, SEAT1_CARD), refusal::notDrawnYet},
        {"show with 13 cards", {turn}, Move::show(1, SEAT1_CARD), refusal::notDrawnYet},
        {"draw twice", {turn, draw}, draw, refusal::alreadyDrawn},
        {"take the open card after drawing", {turn, draw}, Move::takeOpenCard(1, OPEN), refusal::alreadyDrawn},
        {"discard a card of the hand", {turn, draw}, Move::discard(1, SEAT1_CARD), nullptr},
        {"discard the card just drawn", {turn, draw}, Move::discard(1, STOCK_NEXT), nullptr},
        {"discard a card of another hand", {turn, draw}, Move::discard(1, SEAT2_CARD), refusal::notInHand},
        {"discard for another seat", {turn, draw}, Move::discard(2, SEAT2_CARD), refusal::notYourTurn},
        {"draw after discarding", {turn, draw, Move::discard(1, SEAT1_CARD)}, draw, refusal::turnOver},
        {"the next seat's turn", {turn, draw, Move::discard(1, SEAT1_CARD)}, Move::beginTurn(2), nullptr},
        {"show with 14 cards", {turn, draw}, Move::show(1, SEAT1_CARD), nullptr},
        {"show closing with a card not held", {turn, draw}, Move::show(1, SEAT2_CARD), refusal::notInHand},
        {"group fewer than 3", {turn}, Move::group(1, seat1Cards(2)), refusal::groupTooSmall},
        {"group of 3", {turn}, Move::group(1, seat1Cards(3)), nullptr},
        {"group with a card not held", {turn}, Move::group(1, {SEAT1_CARD, CardId{2}, SEAT2_CARD}), refusal::notInHand},
        {"declare before any show", {turn, draw}, Move::declare(1, {}), refusal::noShowYet},
        {"declare after the show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT2_CARD}}), nullptr},
        {"declare twice", {turn, draw, Move::show(1, SEAT1_CARD), Move::declare(2, {})}, Move::declare(2, {}), refusal::alreadyDeclared},
        {"declare cards of another seat", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT1_CARD}}), refusal::notInHand},
        {"declare a card twice", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT2_CARD}, {SEAT2_CARD}}), refusal::notInHand},
        {"draw after a show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::drawFromStock(1), refusal::showMade},
        {"a turn after a show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::beginTurn(2), refusal::showMade},
        {"declare when everyone has", {turn, draw, Move::show(1, SEAT1_CARD), Move::declare(1, {}), Move::declare(2, {})}, Move::declare(2, {}), refusal::gameOver},
        {"a seat that does not exist", {turn}, Move::drawFromStock(7), refusal::noSuchSeat},
        {"draw by a seat that left", {Move::leave(2), Move::beginTurn(2)}, Move::drawFromStock(2), refusal::seatLeft},
        {"leave twice", {Move::leave(2)}, Move::leave(2), refusal::seatLeft},
    };
    for (const MoveCase& moveCase : cases) {
        SCOPED_TRACE(moveCase.name);
        TableModel table = dealtTable();
        for (const Move& move : moveCase.before) {
            // The set-up moves must be accepted, or the case would test another state than its
            // name says. A failure here ends the whole test, not just this case.
            ASSERT_TRUE(table.apply(move)) << toString(move.mKind);
        }
        // A full copy taken after the set-up moves, so that the comparisons below see only the
        // effect of the move under test.
        const TableModel before = table;
        // Asked before apply(), while the table is still in the state the question is about.
        const std::optional<Refusal> checked = table.check(moveCase.move);
        EXPECT_EQ(checked.has_value(), moveCase.refusedWith != nullptr);
        EXPECT_EQ(table.phase(), before.phase()); // check() changes nothing
        EXPECT_EQ(table.stock(), before.stock());
        const MoveResult result = table.apply(moveCase.move);
        if (moveCase.refusedWith == nullptr) {
            EXPECT_TRUE(result) << result.refusal().mReason;
            // An accepted move is meant to change the table, so the comparisons below are for
            // refused ones only.
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.refusal().mCode, moveCase.refusedWith) << result.refusal().mReason;
        EXPECT_FALSE(result.refusal().mReason.empty());
        EXPECT_EQ(table.phase(), before.phase());
        EXPECT_EQ(table.turn(), before.turn());
        EXPECT_EQ(table.pile(), before.pile());
        EXPECT_EQ(table.stock(), before.stock());
        EXPECT_EQ(table.seats()[0].mHand, before.seats()[0].mHand);
        EXPECT_EQ(table.seats()[1].mHand, before.seats()[1].mHand);
    }
}

// A seat that leaves in its turn after drawing (online: a wrong first show, which the
// others never see, then the seat's departure): it makes no move after that, not even a
// declaration, the turn passes on from it, and the game ends once the others declared.
TEST(TableModelTest, ASeatLeavingInItsTurnIsPassedOverAndTheOthersPlayTheGameOut) {
    // Three seats, so that two remain to play on after one has left. Cards 0, 1 and 2 are the
    // first cards of seats 1, 2 and 3, and the moves below use them as cards surely held.
    TableModel table = dealtTable({1, 2, 3}); // seat 1 holds 0, 3, 6 ..; seat 2 1, 4 ..; seat 3 2, 5 ..
    ASSERT_TRUE(table.apply(Move::beginTurn(1)));
    ASSERT_TRUE(table.apply(Move::drawFromStock(1)));
    const MoveResult left = table.apply(Move::leave(1));
    ASSERT_TRUE(left);
    // Leaving reports only the departure. No turn event follows by itself, so the next seat's turn
    // has to be begun with a move of its own.
    ASSERT_EQ(left.events().size(), 1u);
    EXPECT_EQ(left.events()[0].mKind, TableEventKind::SeatLeft);
    // Seat 1 had drawn and held card 0, so either move would have been accepted had it stayed; the
    // departure alone is the reason for the refusal.
    for (const Move& move : {Move::discard(1, CardId{0}), Move::show(1, CardId{0})}) {
        SCOPED_TRACE(toString(move.mKind));
        const MoveResult refused = table.apply(move);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.refusal().mCode, refusal::seatLeft);
    }

    // Seat 1 drew but never discarded, and normally a turn ends with a discard. Its departure has
    // to count as the end of the turn, or the table would be stuck.
    ASSERT_TRUE(table.apply(Move::beginTurn(2))) << "the turn passes on from the seat that left";
    EXPECT_EQ(table.turn(), 2);
    ASSERT_TRUE(table.apply(Move::drawFromStock(2)));
    ASSERT_TRUE(table.apply(Move::discard(2, CardId{1})));
    ASSERT_TRUE(table.apply(Move::beginTurn(3)));
    ASSERT_TRUE(table.apply(Move::drawFromStock(3)));
    ASSERT_TRUE(table.apply(Move::show(3, CardId{2})));
    EXPECT_EQ(table.shower(), 3);

    // The seat that left may not declare, so the game must not wait for it: the declarations of
    // seats 2 and 3 are enough to finish.
    const MoveResult leaverDeclares = table.apply(Move::declare(1, {}));
    ASSERT_FALSE(leaverDeclares);
    EXPECT_EQ(leaverDeclares.refusal().mCode, refusal::seatLeft);
    const MoveResult second = table.apply(Move::declare(2, {}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second.events().size(), 1u) << "one seat still to declare";
    EXPECT_EQ(table.phase(), TurnPhase::Declaring);
    const MoveResult last = table.apply(Move::declare(3, {}));
    ASSERT_TRUE(last);
    // The last declaration yields two events, the declaration itself and then the end of the game;
    // the one before it yielded a single event.
    ASSERT_EQ(last.events().size(), 2u);
    EXPECT_EQ(last.events()[1].mKind, TableEventKind::GameOver);
    EXPECT_EQ(table.phase(), TurnPhase::Finished);
}

TEST(TableModelTest, AcceptedMovesSayWhatHappened) {
    TableModel table = dealtTable();
    const MoveResult turn = table.apply(Move::beginTurn(1));
    ASSERT_TRUE(turn);
    ASSERT_EQ(turn.events().size(), 1u);
    EXPECT_EQ(turn.events()[0].mKind, TableEventKind::TurnBegun);
    // The open card is the pile's only card at this point, so taking it leaves the pile without a
    // top and openCard() empty.
    const MoveResult taken = table.apply(Move::takeOpenCard(1, OPEN));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.events()[0].mKind, TableEventKind::CardDrawn);
    EXPECT_EQ(taken.events()[0].mCard, OPEN);
    EXPECT_FALSE(taken.events()[0].mFromStock);
    EXPECT_TRUE(table.holds(1, OPEN));
    EXPECT_FALSE(table.openCard().has_value());
    const MoveResult shown = table.apply(Move::show(1, SEAT1_CARD));
    ASSERT_TRUE(shown);
    EXPECT_EQ(table.closingCard(), SEAT1_CARD);
    // The closing card leaves the hand for a place of its own, which brings the shower back from
    // 14 cards to 13.
    EXPECT_EQ(table.placeOf(SEAT1_CARD), CardPlace::Closed);
    EXPECT_EQ(table.shower(), 1);
    EXPECT_EQ(table.phase(), TurnPhase::Declaring);
    ASSERT_TRUE(table.apply(Move::declare(1, {})));
    const MoveResult last = table.apply(Move::declare(2, {}));
    ASSERT_TRUE(last);
    ASSERT_EQ(last.events().size(), 2u);
    EXPECT_EQ(last.events()[1].mKind, TableEventKind::GameOver);
    EXPECT_EQ(table.phase(), TurnPhase::Finished);
}

// When the stock's last card is drawn, the pile under its top becomes the stock, shuffled
// from the shoe order and the number of rebuilds so far: the same on every client.
TEST(TableModelTest, TheLastStockCardRebuildsTheStockFromThePile) {
    TableModel table = dealtTable();
    // A second table with the same deal gets the same moves, which shows that the rebuilt stock
    // depends on nothing outside the model.
    TableModel twin = dealtTable();
    int seat = 1;
    bool rebuilt = false;
    // 3 - seat switches between seats 1 and 2. One stock card goes each turn, so the 78 cards run
    // out in the 78th turn; 200 only keeps a failing test from looping on.
    for (int turns = 0; turns < 200 && !rebuilt; ++turns, seat = 3 - seat) {
        for (TableModel* model : {&table, &twin}) {
            ASSERT_TRUE(model->apply(Move::beginTurn(seat)));
            const MoveResult drawn = model->apply(Move::drawFromStock(seat));
            ASSERT_TRUE(drawn) << drawn.refusal().mReason;
            for (const TableEvent& event : drawn.events()) {
                // Set while the turn is still being played. The loop looks at it only after both
                // tables have made their discard, so they end in the same state.
                rebuilt = rebuilt || event.mKind == TableEventKind::StockRebuilt;
            }
            // The first event of a draw names the drawn card. Discarding that same card leaves the
            // hands as dealt and moves the stock card by card onto the pile.
            ASSERT_TRUE(model->apply(Move::discard(seat, drawn.events()[0].mCard)));
        }
    }
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(table.reshuffles(), 1);
    // Before the rebuild the pile holds the open card and 77 discards. Its top stays and the other
    // 77 become the stock, then the 78th discard makes the pile 2.
    EXPECT_EQ(table.pile().size(), 2u); // the old top, and the discard after the rebuild
    // Compares the order too, so two shuffles that differ would fail here even with the same
    // cards.
    EXPECT_EQ(table.stock(), twin.stock());
    // 106 - 26 - 2 - 1 = 77: beside the hands and the joker card, two cards now lie on the pile
    // instead of one.
    EXPECT_EQ(table.stock().size(), static_cast<std::size_t>(SHOE_SIZE - 2 * NUM_OF_CARDS - 2 - 1));
}

} // namespace
} // namespace velmora
