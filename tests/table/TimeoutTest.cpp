// The local turn timer: the ring's fill, and the turn it plays when it runs out before
// or after drawing.
#include "TableTestSupport.h"

#include "table/Timer.h"

namespace velmora::testing {
namespace {

// Lets the local seat's turn timer run out and checks what the table then plays for that seat.
// Every test first waits until the deal is over and the local seat holds its first turn. The tests
// that need a quick timeout lower mTimerWaitTime in the shared context and run until a discard
// line appears in the trace. As the local seat, seat 1, moves first, the first draw and discard
// lines are its own.
TEST(TurnTimer, FillsUpInAbout92SecondsAndReportsItsPlayer) {
    TableScenario scenario(2, 2);
    scenario.dealAndWaitForLocalTurn();
    Timer& timer = *scenario.local().timer();
    std::vector<int> timedOut;
    auto subscription = scenario.shared().onTimeOut.connect([&](int id) { timedOut.push_back(id); });
    timer.start();
    // After 85 of about 92 seconds the fill should be near 85 / 92 = 0.92, hence the bounds 0.9
    // and 1.0 below.
    scenario.runFor(85.0);
    EXPECT_TRUE(timer.coolingDown);
    EXPECT_LT(timer.fill(), 1.0f);
    EXPECT_GT(timer.fill(), 0.9f);
    ASSERT_TRUE(scenario.runUntil([&] { return !timedOut.empty(); }, 15.0));
    EXPECT_NEAR(timer.totalSecs, 92.0f, 2.0f);
    EXPECT_EQ(timedOut.front(), scenario.local().mID);
    timer.start();
    EXPECT_EQ(timer.fill(), 0.0f); // every start restarts from empty
}

TEST(TurnTimer, AComputerSeatsRingRunningOutChangesNothing) {
    TableScenario scenario(2, 2);
    scenario.dealAndWaitForLocalTurn();
    // Calls the handler directly for seat 2 while the local seat holds the turn; a hand still at
    // 13 shows that no draw was played on the local seat's behalf.
    scenario.table().onTimedOut(2);
    scenario.runFor(1.0);
    EXPECT_EQ(scenario.local().mCards.size(), 13u);
    EXPECT_TRUE(scenario.table().holdsTurn(scenario.local().mID));
}

TEST(TurnTimer, TimeOutBeforeDrawingTakesTheStockCardAndDiscardsItAfter055s) {
    TableScenario scenario(2, 6);
    scenario.shared().mTimerWaitTime = 1.0f;
    scenario.dealAndWaitForLocalTurn();
    // Read before the timer draws, because afterwards another card is on top of the stock.
    const std::string top = toNotation(*scenario.table().stockTop());
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("discard").empty(); }, 20.0));
    const auto draw = scenario.trace("draw").at(0);
    const auto discard = scenario.trace("discard").at(0);
    EXPECT_EQ(draw.json["seat"], 1);
    EXPECT_EQ(draw.json["from"], "stock");
    EXPECT_EQ(draw.json["card"], top);
    EXPECT_EQ(discard.json["card"], top);
    // The tolerance is one and a half frames at 60 frames a second, 0.025 s, since moves land on
    // frame boundaries.
    EXPECT_NEAR(discard.t - draw.t, 0.55, 1.5 / 60.0);
    EXPECT_EQ(scenario.local().mCards.size(), 13u);
    EXPECT_FALSE(scenario.table().holdsTurn(scenario.local().mID));
    EXPECT_TRUE(scenario.table().holdsTurn(2));
}

// The timer plays through the person's own draw and discard, and the moves say it was the
// timer: the person's own moves, before and after, say the person.
TEST(TurnTimer, TheMovesATimeOutPlaysCarryItsOrigin) {
    TableScenario scenario(2, 6);
    std::vector<std::pair<TableEventKind, MoveOrigin>> localMoves;
    auto subscription = scenario.table().mSession.events().connect([&](const TableEvent& event) {
        if (event.mSeat == 1 && event.mKind != TableEventKind::TurnBegun) {
            localMoves.emplace_back(event.mKind, event.mOrigin);
        }
    });
    scenario.dealAndWaitForLocalTurn();
    localMoves.clear(); // the deal
    scenario.shared().mTimerWaitTime = 1.0f;
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("discard").empty(); }, 20.0));
    // The long wait keeps the timer from playing the next local turn before the drag does.
    scenario.shared().mTimerWaitTime = 1000.0f;
    ASSERT_TRUE(scenario.runUntil([&] { return scenario.table().holdsTurn(1); }, 30.0));
    scenario.runFor(0.2);
    scenario.drag(scenario.cardPoint(scenario.table().stockTop()), scenario.handPoint(13));
    scenario.settle();
    // The list ends with a draw because the person makes no discard here; an extra or missing
    // local move would fail the comparison too.
    const std::vector<std::pair<TableEventKind, MoveOrigin>> expected{
        {TableEventKind::CardDrawn, MoveOrigin::TimeOut},
        {TableEventKind::CardDiscarded, MoveOrigin::TimeOut},
        {TableEventKind::CardDrawn, MoveOrigin::LocalPerson}};
    EXPECT_EQ(localMoves, expected);
}

TEST(TurnTimer, TimeOutAfterDrawingDiscardsTheLastCardOfTheHand) {
    TableScenario scenario(2, 6);
    scenario.dealAndWaitForLocalTurn();
    scenario.runFor(0.2);
    scenario.drag(scenario.cardPoint(scenario.table().stockTop()), scenario.handPoint(13));
    scenario.settle();
    // Index 13 is the fourteenth card, present only once the draw has been accepted.
    const std::string last = toNotation(*scenario.local().mCards[13]);
    scenario.shared().mTimerWaitTime = 1.0f;
    // Restarts the ring with the shortened wait, now that the card is drawn, so the timeout has
    // only a discard left to play.
    scenario.table().startTimer(scenario.local().mID);
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("discard").empty(); }, 20.0));
    EXPECT_EQ(scenario.trace("discard").at(0).json["card"], last);
    EXPECT_EQ(scenario.local().mCards.size(), 13u);
}

} // namespace
} // namespace velmora::testing
