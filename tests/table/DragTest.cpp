// Every path of a card drag by headless pointer events: drawing from the stock, taking the
// open card at a slot, refused draws flying back, discarding by dragging out, reordering,
// dropping left of the first card, and a turn that runs out during a drag.
#include "TableTestSupport.h"

namespace velmora::testing {
namespace {

// Plays drags on a dealt two-seat table by feeding pointer events to the headless backend, then
// checks the hand, the piles, the scene parents and the trace. Every test starts from the
// fixture's table in the local player's turn before drawing, with 13 cards at rest; those about
// discarding or selecting first draw from the stock to reach 14. scenario.drag makes a complete
// gesture, while tests that need the card still in the air send down, move and up themselves. Two
// time-out tests build further tables of their own.
class Drags : public ::testing::Test {
protected:
    Drags() : scenario(2, 21) {
        scenario.dealAndWaitForLocalTurn();
        scenario.runFor(0.8); // the sort after the deal has moved every card to its slot
    }
    GameManager& table() { return scenario.table(); }
    TablePlayer& local() { return scenario.local(); }
    // Compares addresses, not faces, so two cards that look alike are told apart. A card that is
    // not in the hand gives -1, which fails any check for a slot.
    int indexOf(const Card* card) {
        for (std::size_t i = 0; i < local().mCards.size(); ++i) {
            if (local().mCards[i] == card) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    TableScenario scenario;
};

TEST_F(Drags, StockCardDroppedInTheHandIsDrawn) {
    Card* top = table().stockTop();
    scenario.drag(scenario.cardPoint(top), scenario.handPoint(13));
    EXPECT_EQ(local().mCards.size(), 14u);
    EXPECT_TRUE(local().mCards.contains(top));
    EXPECT_TRUE(table().hasDrawn(local().mID));
    EXPECT_TRUE(holderOf(*top).mIsPlayerCard);
    EXPECT_NE(table().stockTop(), top); // the next stock card is laid out at once
    ASSERT_NE(table().stockTop(), nullptr);
    EXPECT_TRUE(holderOf(*table().stockTop()).mIsDeckCard);
    scenario.settle();
    EXPECT_EQ(objectOf(top)->parent(), table().mPlayerTarget.get());
    EXPECT_TRUE(view(top).isFaceUp());
    const auto draws = scenario.trace("draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].json["from"], "stock");
}

TEST_F(Drags, OpenCardDroppedBetweenSlotsGoesToThePlaceholdersSlot) {
    Card* open = table().pileTop();
    const engine::Vector2 between{scenario.handPoint(3).x, scenario.handPoint(3).y};
    scenario.drag(scenario.cardPoint(open), between);
    EXPECT_EQ(local().mCards.size(), 14u);
    EXPECT_EQ(indexOf(open), 4);
    EXPECT_EQ(objectOf(open)->parent(), table().mPlayerTarget.get());
    EXPECT_EQ(objectOf(open)->siblingIndex(), 4u);
    EXPECT_TRUE(table().hasDrawn(local().mID));
    EXPECT_TRUE(holderOf(*open).mIsPlayerCard);
    EXPECT_FALSE(holderOf(*open).mIsDiscardCard);
    EXPECT_FALSE(holderOf(*table().stockTop()).mIsDraggable);
    EXPECT_EQ(scenario.trace("draw").at(0).json["from"], "discard");
}

// The carried card's placeholder makes room in the hand row, but the hand's list keeps the
// seat's own cards only (a time-out in the middle of the drag discards from that list).
TEST_F(Drags, ThePlaceholderHoldsASlotOfTheRowButNeverEntersTheHand) {
    Card* open = table().pileTop();
    scenario.backend().pointerDown(scenario.cardPoint(open));
    for (const int slot : {2, 7, 12, 0, 5}) {
        SCOPED_TRACE(slot);
        scenario.backend().pointerMove(scenario.handPoint(slot));
        scenario.app().step();
        ASSERT_NE(table().mPlayerTarget->find("placeholder"), nullptr);
        EXPECT_EQ(local().mCards.size(), 13u);
        for (const Card* card : local().mCards) {
            EXPECT_TRUE(table().model().holds(local().mID, cardIdOf(*card)));
        }
    }
    scenario.backend().pointerUp(scenario.handPoint(5));
    scenario.app().step();
    EXPECT_EQ(local().mCards.size(), 14u);
    EXPECT_EQ(indexOf(open), 5);
    EXPECT_EQ(table().mPlayerTarget->find("placeholder"), nullptr);
}

TEST_F(Drags, DrawsAreRefusedAfterDrawingAndFlyBack) {
    Card* top = table().stockTop();
    scenario.drag(scenario.cardPoint(top), scenario.handPoint(13));
    scenario.settle();
    // A second draw: the stock's new top card is no longer draggable, the open card is
    // refused and flies back to the pile.
    Card* next = table().stockTop();
    scenario.drag(scenario.cardPoint(next), scenario.handPoint(5));
    EXPECT_EQ(local().mCards.size(), 14u);
    EXPECT_FALSE(local().mCards.contains(next));
    Card* open = table().pileTop();
    holderOf(*open).mIsDraggable = true;
    scenario.drag(scenario.cardPoint(open), scenario.handPoint(5));
    EXPECT_EQ(local().mCards.size(), 14u);
    EXPECT_EQ(objectOf(open)->parent(), table().mDiscardArea.get());
    scenario.runFor(0.2);
    EXPECT_TRUE(objectOf(open)->localPosition().isZero());
}

TEST_F(Drags, StockCardDraggedOffTurnFliesBackToTheStockIn045s) {
    Card* top = table().stockTop();
    scenario.drag(scenario.cardPoint(top), scenario.handPoint(13));
    scenario.settle();
    scenario.drag(scenario.cardPoint(local().mCards[0]), scenario.outsideHand());
    ASSERT_TRUE(scenario.table().holdsTurn(2));
    Card* stockCard = table().stockTop();
    holderOf(*stockCard).mIsDraggable = true; // even a draggable one is refused off turn
    const engine::Vector2 from = scenario.cardPoint(stockCard);
    scenario.backend().pointerDown(from);
    scenario.backend().pointerMove({from.x + 40.0f, from.y - 60.0f});
    scenario.backend().pointerMove(scenario.handPoint(2));
    scenario.backend().pointerUp(scenario.handPoint(2));
    scenario.app().step();
    EXPECT_FALSE(local().mCards.contains(stockCard));
    EXPECT_EQ(objectOf(stockCard)->parent(), table().mDeck.get());
    EXPECT_TRUE(holderOf(*stockCard).mIsDeckCard);
    // Off turn it does not follow the pointer; the 0.45 s flight home still runs.
    EXPECT_TRUE(scenario.app().tweens().isTweening(*objectOf(stockCard)));
    scenario.runFor(0.40);
    EXPECT_TRUE(scenario.app().tweens().isTweening(*objectOf(stockCard)));
    scenario.runFor(0.06);
    EXPECT_FALSE(scenario.app().tweens().isTweening(*objectOf(stockCard)));
    EXPECT_TRUE(objectOf(stockCard)->localPosition().isZero());
}

TEST_F(Drags, HandCardDraggedOutDiscardsWith14AndReturnsWith13) {
    // Without a drawn card it comes back: at the end when the pointer left the hand at
    // once, at the last place the pointer passed inside the hand otherwise.
    Card* first = local().mCards[2];
    const engine::Vector2 from = scenario.cardPoint(first);
    scenario.backend().pointerDown(from);
    scenario.backend().pointerMove(scenario.outsideHand());
    scenario.backend().pointerUp(scenario.outsideHand());
    scenario.app().step();
    EXPECT_EQ(local().mCards.size(), 13u);
    EXPECT_EQ(indexOf(first), 12);
    scenario.runFor(0.4);
    Card* second = local().mCards[2];
    scenario.drag(scenario.cardPoint(second), scenario.outsideHand());
    EXPECT_EQ(local().mCards.size(), 13u);
    EXPECT_EQ(indexOf(second), 3);
    scenario.runFor(0.4);
    scenario.drag(scenario.cardPoint(table().stockTop()), scenario.handPoint(13));
    scenario.settle();
    Card* leaving = local().mCards[5];
    scenario.drag(scenario.cardPoint(leaving), scenario.outsideHand());
    EXPECT_EQ(local().mCards.size(), 13u);
    EXPECT_FALSE(local().mCards.contains(leaving));
    EXPECT_EQ(table().pileTop(), leaving);
    EXPECT_EQ(objectOf(leaving)->parent(), table().mDiscardArea.get());
    EXPECT_FALSE(table().holdsTurn(local().mID));
    EXPECT_EQ(scenario.trace("discard").at(0).json["card"], toNotation(*leaving));
}

TEST_F(Drags, ReorderWithinTheHand) {
    Card* moved = local().mCards[0];
    const std::vector<std::string> before = TableScenario::notations(local().mCards);
    // The carried card leaves slot 0, so the cards from 1 to 5 each move down one. Dropping it to
    // the right of slot 5's point puts it behind them, at index 5 again.
    const engine::Vector2 target{scenario.handPoint(5).x + 30.0f, scenario.handPoint(5).y};
    scenario.drag(scenario.cardPoint(moved), target);
    EXPECT_EQ(local().mCards.size(), 13u);
    EXPECT_EQ(indexOf(moved), 5);
    std::vector<std::string> after = TableScenario::notations(local().mCards);
    std::vector<std::string> sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(after.begin(), after.end());
    // Compared in sorted order, because the sequence is meant to change while the set of cards is
    // not: nothing may be lost or doubled by the move.
    EXPECT_EQ(after, sortedBefore);
    for (std::size_t k = 0; k < local().mCards.size(); ++k) {
        EXPECT_EQ(objectOf(local().mCards[k])->siblingIndex(), k);
    }
    scenario.settle();
    EXPECT_NEAR(objectOf(moved)->localPosition().x, table().handSlot(5).x, 1e-3);
}

TEST_F(Drags, DropLeftOfTheFirstCardMakesItTheFirstCard) {
    Card* moved = local().mCards[8];
    // There is no card to the left to go behind, so this drop needs its own case: the card goes
    // from index 8 to 0 and those before it move up one.
    const engine::Vector2 target{scenario.handPoint(0).x - 60.0f, scenario.handPoint(0).y};
    scenario.drag(scenario.cardPoint(moved), target);
    EXPECT_EQ(indexOf(moved), 0);
    EXPECT_EQ(local().mCards.size(), 13u);
}

TEST_F(Drags, DragOfACardThatIsNotDraggableIsIgnored) {
    Card* card = local().mCards[3];
    holderOf(*card).mIsDraggable = false;
    const engine::Vector3 before = objectOf(card)->position();
    scenario.drag(scenario.cardPoint(card), scenario.outsideHand());
    // Exact equality on purpose: the card must not have moved at all, whereas a refused drop would
    // send it flying back.
    EXPECT_EQ(objectOf(card)->position(), before);
    EXPECT_EQ(indexOf(card), 3);
}

TEST_F(Drags, DragAfterDrawingTogglesTheSelectionAndOffersShow) {
    scenario.drag(scenario.cardPoint(table().stockTop()), scenario.handPoint(13));
    scenario.runFor(0.5);
    Card* card = local().mCards[4];
    scenario.drag(scenario.cardPoint(card), scenario.handPoint(4));
    EXPECT_TRUE(holderOf(*card).mSelected);
    EXPECT_TRUE(table().mShowBtn->activeSelf());
    EXPECT_FALSE(table().mSortBtn->activeSelf());
    scenario.runFor(0.4);
    scenario.drag(scenario.cardPoint(card), scenario.handPoint(4));
    EXPECT_FALSE(holderOf(*card).mSelected);
    EXPECT_FALSE(table().mShowBtn->activeSelf());
}

TEST_F(Drags, TurnRunningOutDuringADragPutsTheCardBackAndTheTimeoutDiscards) {
    scenario.drag(scenario.cardPoint(table().stockTop()), scenario.handPoint(13));
    scenario.settle();
    Card* carried = local().mCards[1];
    scenario.shared().mTimerWaitTime = 0.3f;
    scenario.table().startTimer(local().mID);
    const engine::Vector2 from = scenario.cardPoint(carried);
    scenario.backend().pointerDown(from);
    scenario.backend().pointerMove({from.x, from.y + 300.0f});
    scenario.app().step();
    ASSERT_TRUE(scenario.runUntil([&] { return local().mCards.size() == 13; }, 10.0));
    EXPECT_TRUE(local().mCards.contains(carried));
    scenario.backend().pointerUp({from.x, from.y + 300.0f});
    scenario.app().step();
    EXPECT_TRUE(local().mCards.contains(carried));
    EXPECT_EQ(objectOf(carried)->parent(), table().mPlayerTarget.get());
    EXPECT_EQ(local().mCards.size(), 13u);
    EXPECT_EQ(scenario.trace("discard").size(), 1u);
}

// Before drawing, a carried hand card or open card goes back when the time runs out, and
// the time-out still draws the stock's card and discards it: the turn passes.
TEST_F(Drags, TurnRunningOutBeforeDrawingWhileACardIsCarriedStillPlaysTheTurn) {
    for (const bool carryOpenCard : {false, true}) {
        SCOPED_TRACE(carryOpenCard ? "the open card" : "a hand card");
        TableScenario game(2, 5);
        game.dealAndWaitForLocalTurn();
        game.runFor(0.8);
        Card* carried = carryOpenCard ? game.table().pileTop() : game.local().mCards[3];
        const std::string stockCard = toNotation(*game.table().stockTop());
        game.shared().mTimerWaitTime = 0.3f;
        game.table().startTimer(game.local().mID);
        const engine::Vector2 from = game.cardPoint(carried);
        const engine::Vector2 to = carryOpenCard ? game.handPoint(5) : engine::Vector2{from.x, from.y + 300.0f};
        game.backend().pointerDown(from);
        game.backend().pointerMove(to);
        game.app().step();
        ASSERT_TRUE(game.runUntil([&] { return !game.trace("discard").empty(); }, 20.0));
        EXPECT_EQ(game.trace("draw").at(0).json["card"], stockCard);
        EXPECT_EQ(game.trace("discard").at(0).json["card"], stockCard);
        game.backend().pointerUp(to);
        game.app().step();
        game.settle();
        EXPECT_EQ(game.local().mCards.size(), 13u);
        EXPECT_EQ(game.local().mCards.contains(carried), !carryOpenCard);
        ASSERT_TRUE(game.runUntil([&] { return game.table().holdsTurn(2); }, 5.0));
        EXPECT_FALSE(game.table().holdsTurn(game.local().mID));
    }
}

// The open card carried across a time-out goes back to the pile, where the time-out's
// discard covers it: from then on it is buried and never draggable again, and the pile's
// top is draggable only in the local player's turn before drawing.
TEST_F(Drags, OnlyThePilesTopCardIsEverDraggable) {
    TableScenario game(2, 5);
    game.dealAndWaitForLocalTurn();
    game.runFor(0.8);
    Card* buried = game.table().pileTop();
    game.shared().mTimerWaitTime = 0.3f;
    game.table().startTimer(game.local().mID);
    const engine::Vector2 from = game.cardPoint(buried);
    game.backend().pointerDown(from);
    game.backend().pointerMove(game.handPoint(5));
    game.app().step();
    ASSERT_TRUE(game.runUntil([&] { return !game.trace("discard").empty(); }, 20.0));
    game.backend().pointerUp(game.handPoint(5));
    game.app().step();
    ASSERT_TRUE(game.runUntil([&] { return game.table().holdsTurn(2); }, 5.0));
    EXPECT_NE(game.table().pileTop(), buried);
    EXPECT_FALSE(holderOf(*buried).mIsDraggable);
    EXPECT_FALSE(holderOf(*game.table().pileTop()).mIsDraggable);
    ASSERT_TRUE(game.runUntil([&] { return game.table().holdsTurn(game.local().mID); }, 30.0));
    game.shared().mTimerWaitTime = 30.0f;
    game.table().startTimer(game.local().mID);
    for (const auto& child : game.table().mDiscardArea->children()) {
        if (Card* card = cardOf(child.get())) {
            SCOPED_TRACE(toNotation(*card));
            EXPECT_EQ(holderOf(*card).mIsDraggable, card == game.table().pileTop());
        }
    }
}

} // namespace
} // namespace velmora::testing
