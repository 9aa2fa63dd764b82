// The deal: counts per table size, the first card, opponents' cards at their seats, the
// open card, the joker card and its marks.
#include "TableTestSupport.h"

#include "engine/SceneObject.h"

namespace velmora::testing {
namespace {

// The parameter is the number of seats. The test body runs once for each value, so every expected
// count in it is computed from the parameter instead of being written out.
class DealBySeats : public ::testing::TestWithParam<int> {};

TEST_P(DealBySeats, ThirteenCardsEachFirstToSeatOneAndTheRestStaysAsStock) {
    const int seats = GetParam();
    TableScenario scenario(seats, 5);
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();

    const auto deals = scenario.trace("deal");
    // One trace entry per card dealt to a hand: 26 for two seats, 39 for three, 52 for four. The
    // open card and the joker card are traced under their own names and don't count here.
    ASSERT_EQ(deals.size(), static_cast<std::size_t>(13 * seats));
    EXPECT_EQ(deals.front().json["seat"], 1);
    for (std::size_t i = 0; i < deals.size(); ++i) {
        // Cards go round the table one at a time. With three seats, entries 0, 1, 2 go to seats 1,
        // 2, 3, and entry 3 is seat 1's second card.
        EXPECT_EQ(deals[i].json["seat"], static_cast<int>(i % seats) + 1) << i;
    }
    for (const auto& player : table.mPlayers) {
        EXPECT_EQ(player->mCards.size(), 13u) << player->mName;
    }
    // The stock holds what is left, its top card included.
    EXPECT_EQ(table.model().stock().size(), static_cast<std::size_t>(106 - 13 * seats - 2));
    // The 2 subtracted above stands for the open card and the joker card, so three seats leave 106
    // - 39 - 2 = 65. The pointer is asserted because the next lines dereference it.
    ASSERT_NE(table.stockTop(), nullptr);
    // The model keeps the top of the stock at the back of its list; the card shown on the table
    // must be that same one.
    EXPECT_EQ(cardIdOf(*table.stockTop()), table.model().stock().back());
    EXPECT_TRUE(holderOf(*table.stockTop()).mIsDeckCard);
    ASSERT_NE(table.pileTop(), nullptr);
    EXPECT_TRUE(holderOf(*table.pileTop()).mIsDiscardCard);
    EXPECT_TRUE(holderOf(*table.pileTop()).mOpenCard);
    ASSERT_NE(table.mJokerCard, nullptr);
    EXPECT_EQ(scenario.trace("open").size(), 1u);
    EXPECT_EQ(scenario.trace("joker").size(), 1u);
    EXPECT_FALSE(table.dealing());
}

INSTANTIATE_TEST_SUITE_P(Seats, DealBySeats, ::testing::Values(2, 3, 4));

// The open card is the pile's top as soon as it leaves the stock: the card the model holds
// there, never none while it flies.
TEST(Deal, TheOpenCardIsThePileTopFromTheMomentItIsDealt) {
    TableScenario scenario(3, 5);
    // Stops as soon as the open card is traced instead of waiting for the local turn, because the
    // check is about the time before the card has landed.
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("open").empty(); }, 30.0));
    GameManager& table = scenario.table();
    ASSERT_NE(table.pileTop(), nullptr);
    ASSERT_TRUE(table.model().openCard().has_value());
    EXPECT_EQ(cardIdOf(*table.pileTop()), *table.model().openCard());
    EXPECT_EQ(toNotation(*table.pileTop()), scenario.trace("open").at(0).json["card"]);
}

TEST(Deal, OpponentCardsEndHiddenAtTheirSeatsTurnedAtTheSidesAndHalfSize) {
    TableScenario scenario(4, 9);
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();
    // Seat ids 2, 3 and 4 sit at the left, top and right, each with the turn its cards should end
    // with.
    const struct {
        int id;
        engine::SceneObject* place;
        float turn;
    } seats[] = {{2, table.mLeftPlayerTarget.get(), -90.0f},
                 {3, table.mTopPlayerTarget.get(), 0.0f},
                 {4, table.mRightPlayerTarget.get(), 90.0f}};
    for (const auto& expected : seats) {
        for (const Card* card : scenario.seat(expected.id).mCards) {
            const engine::SceneObject* object = objectOf(card);
            EXPECT_EQ(object->parent(), expected.place);
            EXPECT_FALSE(object->activeSelf());
            EXPECT_NEAR(object->lossyScale().x, 0.5f, 1e-4);
            // The angle is compared with its sign: a left seat reported as 270 instead of -90
            // would fail.
            EXPECT_NEAR(object->eulerAngles().z, expected.turn, 1e-3);
            EXPECT_FALSE(holderOf(*card).mIsPlayerCard);
        }
    }
    for (const Card* card : scenario.local().mCards) {
        EXPECT_EQ(objectOf(card)->parent(), table.mPlayerTarget.get());
        EXPECT_TRUE(view(card).isFaceUp());
        EXPECT_TRUE(holderOf(*card).mIsPlayerCard);
    }
}

TEST(Deal, PrintedJokerTurnedUpMakesTheTwosWildAndMarksThem) {
    TableScenario scenario(2, 3);
    const std::vector<std::string> local = {"2h", "2s", "5c", "6c", "7c", "8d", "9d", "10d",
                                            "Jh", "Qh", "Kh", "3s", "4s"};
    const std::vector<std::string> other = {"5h", "6h", "7h", "8h", "9h", "10h", "5s", "6s",
                                            "7s", "8s", "9s", "10s", "Js"};
    // After the two hands of 13 come the open card (2c) and then the card turned up as joker (PJ).
    scenario.stackShoe(TableScenario::dealOrder({local, other}, {"2c", "PJ", "Ad"}));
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();

    ASSERT_NE(table.mJokerCard, nullptr);
    EXPECT_TRUE(table.mJokerCard->isPrintedJoker());
    // The turned-up printed joker takes the rank of a Two.
    EXPECT_EQ(table.mJokerCard->mFaceValue, 2);
    EXPECT_EQ(table.mJokerCard->mValue, 2);
    for (const Card* card : scenario.local().mCards) {
        // Comparing both sides catches a missing mark as well as a wrong one: here 2h and 2s must
        // be marked and the other eleven cards must not.
        EXPECT_EQ(view(card).isJokerIconShown(), card->mFaceValue == 2) << toNotation(*card);
        EXPECT_EQ(card->isJoker(table.mJokers), card->mFaceValue == 2) << toNotation(*card);
    }
    // The open card is a Two: it carries the mark too.
    EXPECT_EQ(toNotation(*table.pileTop()), "2c:0");
    EXPECT_TRUE(view(table.pileTop()).isJokerIconShown());
    EXPECT_EQ(scenario.trace("joker").front().json["card"], "PJ:0");
}

TEST(Deal, PaintsFacesByRankAndSuit) {
    TableScenario scenario(2, 3);
    const std::vector<std::string> local = {"Qd", "Qc", "PJ", "Ah", "10s", "3c", "4c", "5c",
                                            "6c", "7c", "8c", "9c", "10c"};
    const std::vector<std::string> other = {"5h", "6h", "7h", "8h", "9h", "10h", "5s", "6s",
                                            "7s", "8s", "9s", "Js", "Qs"};
    // This time the printed joker is dealt into the local hand and Kc is the card turned up.
    scenario.stackShoe(TableScenario::dealOrder({local, other}, {"2d", "Kc", "Ad"}));
    scenario.dealAndWaitForLocalTurn();
    // Looks a card up by notation, since its place in the hand isn't fixed. The return type is
    // spelled out so that a reference comes back, not a copy. A miss is recorded with ADD_FAILURE,
    // because an ASSERT can't be used in a lambda that returns a value, and the first card stands
    // in.
    auto findHeld = [&](const std::string& text) -> const CardView& {
        for (const Card* card : scenario.local().mCards) {
            if (toNotation(*card) == text) {
                return view(card);
            }
        }
        ADD_FAILURE() << text;
        return view(scenario.local().mCards[0]);
    };
    // Notation read from a card ends in ":0" here, which the stacked lists above leave out.
    const CardView& redQueen = findHeld("Qd:0");
    EXPECT_EQ(letter(redQueen), "Q");
    EXPECT_EQ(letterColor(redQueen), (engine::Color{254, 50, 51, 255}));
    EXPECT_TRUE(redQueen.part("face_card")->activeSelf());
    EXPECT_EQ(sprite(redQueen, "face_card"), scenario.table().mCardSprites.mQueenR);
    const CardView& darkQueen = findHeld("Qc:0");
    EXPECT_EQ(letterColor(darkQueen), (engine::Color{49, 49, 50, 255}));
    EXPECT_EQ(sprite(darkQueen, "face_card"), scenario.table().mCardSprites.mQueenB);
    const CardView& joker = findHeld("PJ:0");
    EXPECT_TRUE(joker.part("joker_card")->activeSelf());
    EXPECT_TRUE(joker.part("jokerIconTop")->activeSelf());
    // A printed joker shows its own picture and icon in place of the corner letters and the normal
    // face.
    EXPECT_FALSE(joker.part("letter_top_left")->activeSelf());
    EXPECT_FALSE(joker.part("letter_bottom_left")->activeSelf());
    EXPECT_FALSE(joker.part("char_normal")->activeSelf());
    EXPECT_EQ(letter(findHeld("Ah:0")), "A");
    EXPECT_EQ(letter(findHeld("10s:0")), "10");
    EXPECT_TRUE(findHeld("10s:0").part("char_normal")->activeSelf());
}

} // namespace
} // namespace velmora::testing
