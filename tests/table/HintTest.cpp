// The HINT button: offered only with fourteen cards in the local turn or in show mode; it
// groups the hand as the exact arranger's best declaration, selects the closing card of a
// show and says so, and its groups go away when the hand changes before a show.
#include "TableTestSupport.h"

#include "rules/HandArranger.h"
#include "rules/HandScoring.h"
#include "table/TableTexts.h"

#include <memory>

namespace velmora::testing {
namespace {

// Each test plays at a table of four dealt from seed 3. The local hand is stacked so that whether
// a show is possible is known beforehand, and the tests then compare the buttons, the groups and
// the trace after a tap on HINT.
class Hint : public ::testing::Test {
protected:
    Hint() : scenario(4, 3) {}

    // Deals the given hand to the local seat and loose hands to the other three, then draws, which
    // leaves the local seat with fourteen cards. The card drawn is Qc, the last of the three
    // listed after the hands.
    void drawWithLocalHand(const std::vector<std::string>& hand) {
        std::vector<std::vector<std::string>> hands = {hand, LOOSE_A, LOOSE_B, LOOSE_C};
        // LOOSE_A is also the second seat's hand by default, so that seat gets VALID_HAND instead
        // and no hand is stacked twice.
        if (hand == LOOSE_A) {
            hands[1] = VALID_HAND;
        }
        scenario.stackShoe(TableScenario::dealOrder(hands, {"Qs", "8d", "Qc"}));
        scenario.drawTheStockCard();
        scenario.app().step();
    }

    // Texts come in the order they were traced, so back() is the latest hint.
    std::vector<std::string> hintTexts() const {
        std::vector<std::string> texts;
        for (const TraceLine& line : scenario.trace("hint")) {
            texts.push_back(line.json["text"]);
        }
        return texts;
    }

    TableScenario scenario;
};

TEST_F(Hint, IsOfferedOnlyWithFourteenCardsInTheLocalTurnOnceTheCardsLie) {
    scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.dealAndWaitForLocalTurn();
    scenario.app().step();
    GameManager& table = scenario.table();
    EXPECT_FALSE(table.mHintBtn->activeSelf()) << "thirteen cards before the draw";
    scenario.runFor(0.2);
    // The thirteen dealt cards fill places 0 to 12, so 13 is the place behind the last of them.
    scenario.drag(scenario.cardPoint(table.stockTop()), scenario.handPoint(13));
    // A single frame is too short for the card to land, which is the state checked next; settle()
    // then lets it come to rest.
    scenario.app().step();
    EXPECT_FALSE(table.mHintBtn->activeSelf()) << "the drawn card is still landing";
    scenario.settle();
    EXPECT_TRUE(table.mHintBtn->activeSelf());
    EXPECT_TRUE(table.mSortBtn->activeSelf());
    // Dropping a card outside the hand discards it, and that ends the turn.
    scenario.drag(scenario.cardPoint(held(scenario.local(), "Qc")), scenario.outsideHand());
    scenario.app().step();
    EXPECT_FALSE(table.mHintBtn->activeSelf()) << "the turn is over";
}

TEST_F(Hint, ArrangesAShowSelectsTheClosingCardAndTheShowIsValid) {
    drawWithLocalHand(VALID_HAND);
    GameManager& table = scenario.table();
    TablePlayer& local = scenario.local();
    scenario.tapButton(table.mHintBtn);

    // Thirteen of the fourteen cards go into the four groups; the one left over is the drawn Qc,
    // which closes the show.
    ASSERT_EQ(local.mPlayerMelds.size(), 4u);
    EXPECT_EQ(table.mGroupImgs.size(), 4u);
    EXPECT_EQ(countCards(local.mPlayerMelds), 13u);
    EXPECT_TRUE(local.isShow(local.mPlayerMelds));
    ASSERT_EQ(table.mSelectedCards.size(), 1u);
    EXPECT_EQ(toNotation(*table.mSelectedCards[0]), "Qc:0");
    EXPECT_EQ(local.mCards.back(), table.mSelectedCards[0]) << "the closing card lies last";
    EXPECT_TRUE(table.mShowBtn->activeSelf());
    EXPECT_FALSE(table.mSortBtn->activeSelf());
    EXPECT_FALSE(table.mDeclareBtn->activeSelf()) << "no declaring before the show";
    const std::vector<std::string> texts = hintTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), TableTexts::CAN_SHOW_NOW);

    // SHOW uses the card the hint selected, so the test picks none itself. Only after this tap may
    // the declare button appear.
    scenario.tapButton(table.mShowBtn);
    scenario.settle();
    EXPECT_TRUE(table.inShowMode());
    EXPECT_EQ(local.mPlayerMelds.size(), 4u) << "the hint's groups stay for the declaration";
    EXPECT_TRUE(table.mDeclareBtn->activeSelf());
    scenario.tapButton(table.mDeclareBtn);
    EXPECT_EQ(scenario.shared().mRoundWinner, local.mID);
    const auto declares = scenario.trace("declare");
    ASSERT_FALSE(declares.empty());
    EXPECT_TRUE(declares[0].json["valid"].get<bool>());
}

// The hint groups the hand as the person's gesture would: one group move of the local seat
// per group it lays out, each accepted and settled.
TEST_F(Hint, EachOfItsGroupsIsTheLocalSeatsGroupMove) {
    drawWithLocalHand(VALID_HAND);
    GameManager& table = scenario.table();
    std::vector<std::pair<int, int>> groups; // seat, cards
    auto subscription = table.mSession.events().connect([&](const TableEvent& event) {
        if (event.mKind == TableEventKind::Grouped) {
            groups.emplace_back(event.mSeat, event.mCount);
            EXPECT_EQ(event.mOrigin, MoveOrigin::LocalPerson);
        }
    });
    scenario.tapButton(table.mHintBtn);
    const TablePlayer& local = scenario.local();
    // The loop below indexes the melds by the number of events, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(groups.size(), local.mPlayerMelds.size());
    // With four groups, event 0 is compared with mPlayerMelds[3] and event 3 with mPlayerMelds[0].
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].first, local.mID);
        // Formed last group first.
        EXPECT_EQ(static_cast<std::size_t>(groups[i].second),
                  local.mPlayerMelds[groups.size() - 1 - i].getCardCount()) << i;
    }
    EXPECT_FALSE(table.mSession.hasUnsettled());
}

TEST_F(Hint, GroupsOfAHandWithoutAShowGoAwayWhenACardIsDiscarded) {
    drawWithLocalHand(LOOSE_A);
    GameManager& table = scenario.table();
    TablePlayer& local = scenario.local();
    scenario.tapButton(table.mHintBtn);

    // The expected result comes from running the arranger on the same fourteen cards, so the test
    // does not depend on one particular grouping of LOOSE_A.
    const Arrangement best = std::make_unique<HandArranger>(table.mJokers)->arrange(local.mCards);
    EXPECT_FALSE(best.mDeclare);
    EXPECT_EQ(local.mPlayerMelds.size(), best.mGroups.size());
    EXPECT_TRUE(table.mSelectedCards.empty()) << "nothing to show with";
    // No hint text at all passes too; only the claim that a show is possible is ruled out.
    for (const std::string& text : hintTexts()) {
        EXPECT_NE(text, TableTexts::CAN_SHOW_NOW);
    }
    ASSERT_NE(best.mSetAside, nullptr);
    EXPECT_EQ(local.mCards.back(), best.mSetAside) << "the card to put down lies last";

    // The last card is the one the arranger set aside, so this discard follows the hint's own
    // advice. It still clears the groups, because no show was made.
    scenario.drag(scenario.cardPoint(local.mCards.back()), scenario.outsideHand());
    scenario.settle();
    EXPECT_EQ(local.mCards.size(), 13u);
    EXPECT_TRUE(local.mGroupedCards.empty());
    EXPECT_TRUE(local.mPlayerMelds.empty());
    EXPECT_TRUE(table.mGroupImgs.empty());
    for (const Card* card : local.mCards) {
        EXPECT_EQ(card->mGroupId, -1);
    }
}

TEST_F(Hint, InShowModeAfterAnotherShowItGroupsThirteenCardsForTheFewestPoints) {
    // VALID_HAND goes to the second seat here, so the show comes from another player while the
    // local hand is loose.
    scenario.stackShoe(TableScenario::dealOrder({LOOSE_B, VALID_HAND, LOOSE_A, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    TablePlayer& local = scenario.local();
    // The discard brings the local hand back to thirteen cards and passes the turn on, which lets
    // the second seat show.
    scenario.drag(scenario.cardPoint(local.mCards[0]), scenario.outsideHand());
    // The second seat shows with the hand it was dealt.
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("show").empty(); }, 20.0));
    ASSERT_EQ(scenario.trace("show").at(0).json["seat"], 2);
    scenario.app().step();
    ASSERT_TRUE(table.inShowMode());
    ASSERT_EQ(local.mCards.size(), 13u);
    ASSERT_TRUE(table.mHintBtn->activeSelf());
    scenario.tapButton(table.mHintBtn);

    const Arrangement best = std::make_unique<HandArranger>(table.mJokers)->arrange(local.mCards);
    // A copy, because the loose cards are added to it for scoring while the seat's own melds are
    // still compared with the arranger's groups at the end.
    MeldList declared = local.mPlayerMelds;
    Meld loose;
    for (Card* card : local.mCards) {
        // Cards in no group have an id of 0 or less; after a discard, for instance, it is -1.
        if (card->mGroupId <= 0) {
            loose.addCard(card);
        }
    }
    // Ungrouped cards cost points as well, so they are scored together as one more meld; when
    // every card is grouped, no empty meld is added.
    if (loose.getCardCount() > 0) {
        declared.push_back(loose);
    }
    const HandScoring scoring(table.mJokers);
    // Points are compared rather than the cards of each group, since different groupings can cost
    // the same.
    EXPECT_EQ(scoring.getLosingPoints(declared), best.mPoints);
    EXPECT_EQ(local.mPlayerMelds.size(), best.mGroups.size());
}

}  // namespace
}  // namespace velmora::testing
