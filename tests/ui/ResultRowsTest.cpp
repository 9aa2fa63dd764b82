// The result screen's row contents as plain functions: order, names, chips lines and
// card places.
#include "cards/Card.h"
#include "ui/ResultRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Checks the plain functions behind the result screen on hand-built seats and melds, with no app
// or scene running. seat() fills in just an id and the local flag, and a test sets further fields
// where its case needs them. ids() reduces an ordering to its ids, so a whole order compares in
// one assertion.
ResultSeat seat(int id, bool local) {
    ResultSeat player;
    player.mID = id;
    player.mIsLocal = local;
    return player;
}

std::vector<int> ids(const std::vector<ResultSeat>& seats) {
    std::vector<int> result;
    for (const ResultSeat& seat : seats) {
        result.push_back(seat.mID);
    }
    return result;
}

TEST(ResultRowsTest, OrderIsWinnerThenLocalThenTableOrder) {
    const std::vector<ResultSeat> table{seat(1, true), seat(2, false), seat(3, false),
                                        seat(4, false)};

    struct Case {
        int winner;
        std::vector<int> expected;
    };
    // Winner 3 moves ahead of local seat 1, and 2 and 4 keep their table order. Winner 9 sits
    // nowhere, so the local seat leads.
    for (const Case& c : {Case{1, {1, 2, 3, 4}}, Case{3, {3, 1, 2, 4}}, Case{4, {4, 1, 2, 3}},
                          Case{9, {1, 2, 3, 4}}}) {
        EXPECT_EQ(ids(resultOrder(table, c.winner)), c.expected) << "winner " << c.winner;
    }
}

TEST(ResultRowsTest, OrderWithoutALocalSeatAndWithRepeatsHoldsEverySeatOnce) {
    const ResultSeat two = seat(2, false), three = seat(3, false), five = seat(5, false);
    EXPECT_EQ(ids(resultOrder({two, three, five}, 5)), (std::vector<int>{5, 2, 3}));
    EXPECT_EQ(ids(resultOrder({two, two, three}, 3)), (std::vector<int>{3, 2}));
    EXPECT_EQ(findLocalSeat({two, three}), nullptr);
}

TEST(ResultRowsTest, TheLocalSeatIsCalledYou) {
    ResultSeat local = seat(1, true);
    local.mName = "A name far longer than fifteen";
    EXPECT_EQ(resultName(local, true), "You");
    // The second argument decides, not mIsLocal, which is true in both calls. The cut keeps 14
    // characters and adds three dots.
    EXPECT_EQ(resultName(local, false), "A name far lon...");
}

TEST(ResultRowsTest, ChipsLinesForWinnerLosersAndRemovedSeats) {
    const ResultSeat winner = seat(1, true);
    ResultSeat loser = seat(2, false);
    loser.mRoundPoints = 30;
    ResultSeat removed = seat(3, false);
    removed.mRoundPoints = 12; // removed seats always pay the full 80
    removed.mDropped = true;

    // The 42 is the winner's gain; a loser's line comes from its own mRoundPoints.
    const ChipsLine won = chipsLine(winner, true, 42);
    EXPECT_EQ(won.mText, "+$42");
    EXPECT_EQ(won.mColor, (engine::Color{79, 14, 14, 255}));
    const ChipsLine lost = chipsLine(loser, false, 42);
    EXPECT_EQ(lost.mText, "-$30");
    EXPECT_EQ(lost.mColor, (engine::Color{255, 255, 255, 255}));
    EXPECT_EQ(chipsLine(removed, false, 42).mText, "-$80");
    // A seat that lost nothing (it never declared before a game won by default, or drew)
    // shows no minus sign.
    const ResultSeat undeclared = seat(4, false);
    EXPECT_EQ(chipsLine(undeclared, false, 42).mText, "$0");
}

TEST(ResultRowsTest, CardsStepFortyWithSeventyTwoBetweenMelds) {
    Card cards[6];
    MeldList melds;
    melds.push_back(Meld(CardList{&cards[0], &cards[1], &cards[2]}));
    melds.push_back(Meld(CardList{&cards[3], &cards[4]}));
    melds.push_back(Meld(CardList{&cards[5]}));
    std::vector<float> xs;
    for (const engine::Vector3& at : resultCardPositions(melds)) {
        EXPECT_EQ(at.y, -40.0f);
        xs.push_back(at.x);
    }
    // Within a meld x grows by 40. A new meld adds 72 more: 120 + 40 + 72 = 232, then 272 + 112 =
    // 384.
    EXPECT_THAT(xs, ElementsAre(40, 80, 120, 232, 272, 384));
    EXPECT_TRUE(resultCardPositions(MeldList{}).empty());
}

} // namespace
} // namespace velmora
