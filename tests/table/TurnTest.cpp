// The turn cycle with the local seat played by pointer drags: order, waits, computer
// think times, and the draw and discard of each seat.
#include "TableTestSupport.h"

namespace velmora::testing {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// One local turn by gestures: the stock's top card into the hand, the first hand card out.
void playLocalTurn(TableScenario& scenario) {
    GameManager& table = scenario.table();
    ASSERT_TRUE(
        scenario.runUntil([&] { return scenario.table().holdsTurn(scenario.local().mID); }, 60.0));
    scenario.runFor(0.2);
    ASSERT_NE(table.stockTop(), nullptr);
    scenario.drag(scenario.cardPoint(table.stockTop()), scenario.handPoint(13));
    scenario.settle();
    ASSERT_EQ(scenario.local().mCards.size(), 14u);
    scenario.drag(scenario.cardPoint(scenario.local().mCards[0]), scenario.outsideHand());
    ASSERT_EQ(scenario.local().mCards.size(), 13u);
}

TEST(Turns, PassInSeatOrderWithTheComputersPacedAsSpecified) {
    TableScenario scenario(4, 11);
    scenario.dealAndWaitForLocalTurn();
    for (int round = 0; round < 3 && scenario.trace("declare").empty(); ++round) {
        playLocalTurn(scenario);
    }
    const auto turns = scenario.trace("turn");
    const auto draws = scenario.trace("draw");
    const auto discards = scenario.trace("discard");
    ASSERT_GE(turns.size(), 5u);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_EQ(turns[i].json["seat"], static_cast<int>(i % 4) + 1) << i;
    }
    for (std::size_t i = 1; i < turns.size(); ++i) {
        const int seat = turns[i].json["seat"];
        const int previous = turns[i - 1].json["seat"];
        // The previous seat's discard, and the wait after it.
        const auto discard = std::find_if(discards.rbegin(), discards.rend(), [&](const TraceLine& line) {
            return line.json["seat"] == previous && line.t <= turns[i].t + 1e-9;
        });
        ASSERT_NE(discard, discards.rend());
        const double gap = turns[i].t - discard->t;
        const double expected = previous == 1 ? 0.0 : (seat == 1 ? 1.3 : 0.6);
        EXPECT_NEAR(gap, expected, 2 * FRAME) << "turn " << i;
    }
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const int seat = turns[i].json["seat"];
        if (seat == 1) {
            continue;
        }
        const auto draw = std::find_if(draws.begin(), draws.end(), [&](const TraceLine& line) {
            return line.json["seat"] == seat && line.t >= turns[i].t;
        });
        const auto discard = std::find_if(discards.begin(), discards.end(), [&](const TraceLine& line) {
            return line.json["seat"] == seat && line.t >= turns[i].t;
        });
        if (draw == draws.end() || discard == discards.end()) {
            continue; // the game ended by this seat's show
        }
        const double think = draw->t - turns[i].t;
        EXPECT_GE(think, 1.0 - 1e-9);
        EXPECT_LE(think, 6.9 + FRAME);
        const double factor = draw->json["from"] == "discard" ? 1.0 / 3.0 : 0.5;
        EXPECT_NEAR(discard->t - draw->t, think * factor + 0.4, 3 * FRAME) << "seat " << seat;
    }
}

// Whose turn it is and whether it drew are read from the table model, so they change in
// the very frame the move is made (a card's flight to a computer's hand starts a frame
// later), for the local seat played by its timer as for the computers.
TEST(Turns, EveryFrameTheTurnQueriesAgreeWithTheMovesMadeSoFar) {
    TableScenario scenario(4, 5);
    GameManager& table = scenario.table();
    scenario.dealAndWaitForLocalTurn();
    int frames = 0;
    int turns = 0;
    bool shown = false;
    int turnSeat = 0;
    bool drawn = false;
    bool discarded = false;
    std::size_t read = 0;
    std::size_t traced = 0;
    std::vector<TraceLine> lines;
    while (turns < 9 && !shown && frames < 20000) {
        scenario.app().step();
        ++frames;
        if (scenario.traceLength() != traced) {
            traced = scenario.traceLength();
            lines = scenario.trace();
        }
        for (; read < lines.size(); ++read) {
            const nlohmann::json& line = lines[read].json;
            const std::string event = line["ev"];
            if (event == "turn") {
                turnSeat = line["seat"];
                drawn = discarded = false;
                ++turns;
            } else if (event == "draw" && line["seat"] == turnSeat) {
                drawn = true;
            } else if (event == "discard" && line["seat"] == turnSeat) {
                discarded = true;
            } else if (event == "show") {
                shown = true;
            }
        }
        ASSERT_FALSE(table.dealing()) << "frame " << frames;
        for (int seat = 1; seat <= 4; ++seat) {
            const bool holds = seat == turnSeat && !discarded;
            ASSERT_EQ(table.holdsTurn(seat), holds) << "seat " << seat << ", frame " << frames;
            ASSERT_EQ(table.hasDrawn(seat), holds && drawn) << "seat " << seat << ", frame " << frames;
        }
        ASSERT_EQ(table.localPlayerMayDraw(), turnSeat == 1 && !drawn && !discarded) << "frame " << frames;
    }
    EXPECT_TRUE(turns >= 9 || shown);
}

TEST(Turns, SetPlayerTurnChangesNothingInShowMode) {
    TableScenario scenario(3, 4);
    GameManager& table = scenario.table();
    scenario.drawTheStockCard();
    table.selectCard(*objectOf(scenario.local().mCards[0]));
    table.onShow();
    ASSERT_TRUE(table.inShowMode());
    table.setPlayerTurn(2);
    EXPECT_TRUE(scenario.table().holdsTurn(scenario.local().mID));
    EXPECT_FALSE(scenario.table().holdsTurn(2));
}

TEST(Turns, AfterTheLocalDiscardNothingStaysSelectedAndSelectionIsOff) {
    TableScenario scenario(2, 8);
    scenario.dealAndWaitForLocalTurn();
    playLocalTurn(scenario);
    EXPECT_FALSE(scenario.shared().mCardsSelectable);
    EXPECT_TRUE(scenario.table().mSelectedCards.empty());
    for (const Card* card : scenario.local().mCards) {
        EXPECT_FALSE(holderOf(*card).mSelected);
        EXPECT_FALSE(view(card).isTinted());
    }
    EXPECT_TRUE(scenario.table().holdsTurn(2));
}

} // namespace
} // namespace velmora::testing
