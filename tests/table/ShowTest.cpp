// Show, grouping with its bars, declaration and results: the local player's valid show
// with the computers declaring after it, a wrong first show, and a computer's show that
// the local seat answers when its timer runs out.
#include "TableTestSupport.h"

#include "ui/ResultDialog.h"
#include "table/TableTexts.h"
#include "ui/ResultScreen.h"

namespace velmora::testing {
namespace {

// Plays the end of a round on a four-seat table. Where the hands matter the shoe is stacked first;
// then the local seat draws, gives up a closing card to enter show mode, groups its melds and
// declares, after which the other seats declare and the results are paid out. The checks read the
// table's own members, the stored preferences and the scenario's trace of named events. Each test
// gets a new fixture and so a new scenario, but within one test the trace keeps growing, which is
// why entries are picked by index or counted in total.
class Show : public ::testing::Test {
protected:
    Show() : scenario(4, 3) {}

    TableScenario scenario;
};

TEST_F(Show, ValidShowGroupsDeclaresAndTheComputersFollowThenResultsAndChips) {
    // Hands are given in seat order, so the valid one goes to the local seat. The last of the
    // three extra cards is the one the local seat draws, which is why Qc can be tapped right after
    // the draw.
    scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.tapCards({"Qc"});
    // Selecting a single card swaps the buttons: Show takes the place of Sort.
    EXPECT_TRUE(table.mShowBtn->activeSelf());
    EXPECT_FALSE(table.mSortBtn->activeSelf());
    scenario.tapButton(table.mShowBtn);

    EXPECT_TRUE(table.inShowMode());
    ASSERT_NE(table.mClosingCardObject, nullptr);
    EXPECT_EQ(toNotation(*table.mClosingCardObject), "Qc:0");
    // The closing card leaves the hand for the discard area and lies there face down. The hand is
    // back to 13 cards: 13 dealt, plus one drawn, minus this one.
    EXPECT_EQ(objectOf(table.mClosingCardObject)->parent(), table.mDiscardArea.get());
    EXPECT_FALSE(view(table.mClosingCardObject).isFaceUp());
    EXPECT_EQ(scenario.local().mCards.size(), 13u);
    EXPECT_TRUE(table.mGroupBtn->activeSelf());
    EXPECT_FALSE(table.mShowBtn->activeSelf());
    EXPECT_EQ(scenario.trace("show").at(0).json["card"], "Qc:0");
    scenario.settle();

    scenario.tapCards({"Ah", "2h", "3h"});
    scenario.tapButton(table.mGroupBtn);
    ASSERT_EQ(table.mGroupImgs.size(), 1u);
    EXPECT_EQ(table.mGroupImgs[0]->size().x, 235.0f);
    // Three grouped cards are too few to offer Declare. The button is still hidden at 7 and
    // appears at 10, before the whole hand is grouped.
    EXPECT_FALSE(table.mDeclareBtn->activeSelf());
    scenario.tapCards({"4s", "5s", "6s", "7s"});
    scenario.tapButton(table.mGroupBtn);
    ASSERT_EQ(table.mGroupImgs.size(), 2u);
    EXPECT_EQ(table.mGroupImgs[0]->size().x, 310.0f); // the newest group comes first
    // The older bar starts 10 before the newer one ends (at 300); it is placed by its centre.
    EXPECT_EQ(table.mGroupImgs[1]->localPosition().x, 300.0f + 235.0f / 2.0f);
    EXPECT_EQ(scenario.local().mPlayerMelds.size(), 2u);
    // Melds follow the same newest-first order as the bars, so index 0 is the four spades and no
    // longer the three hearts.
    EXPECT_EQ(scenario.local().mPlayerMelds[0].getCardCount(), 4u);
    EXPECT_FALSE(table.mDeclareBtn->activeSelf()); // 7 grouped
    scenario.tapCards({"9c", "9d", "9h"});
    scenario.tapButton(table.mGroupBtn);
    EXPECT_TRUE(table.mDeclareBtn->activeSelf()); // 10 grouped
    scenario.tapCards({"Kc", "Kd", "Ks"});
    scenario.tapButton(table.mGroupBtn);
    ASSERT_EQ(table.mGroupImgs.size(), 4u);
    // Index 3 is the first group made, pushed to the end by three newer ones. Its bar grows by 55
    // to 290 once 3 + 4 + 3 + 3 = 13 cards are grouped.
    EXPECT_EQ(table.mGroupImgs[3]->size().x, 235.0f + 55.0f); // every card grouped

    scenario.tapButton(table.mDeclareBtn);
    EXPECT_EQ(scenario.shared().mRoundWinner, 1);
    // The computers declare on delays, so the scenario has to run on; the limit of 10 seconds
    // makes a stalled round fail here instead of hanging.
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("results").empty(); }, 10.0));
    const auto declares = scenario.trace("declare");
    ASSERT_EQ(declares.size(), 4u);
    EXPECT_EQ(declares[0].json["seat"], 1);
    EXPECT_TRUE(declares[0].json["valid"].get<bool>());
    // The first computer follows after 1.05 seconds and the others 0.3 apart. The tolerance is two
    // sixtieths of a second, about 0.033, since events can land only on a step of the running
    // table.
    EXPECT_NEAR(declares[1].t - declares[0].t, 1.05, 2.0 / 60.0);
    EXPECT_NEAR(declares[2].t - declares[1].t, 0.3, 2.0 / 60.0);
    EXPECT_NEAR(declares[3].t - declares[2].t, 0.3, 2.0 / 60.0);
    const auto hints = scenario.trace("hint");
    EXPECT_TRUE(std::any_of(hints.begin(), hints.end(),
                            [](const TraceLine& line) { return line.json["text"] == TableTexts::SHOW_CORRECT; }));

    // The winner receives the sum of the three losers' points. Each loser owes between 0 and 80,
    // so the sum cannot pass 240.
    int expected = 0;
    for (int id = 2; id <= 4; ++id) {
        const int points = scenario.table().roundPoints(id);
        EXPECT_GE(points, 0);
        EXPECT_LE(points, 80);
        expected += points;
    }
    const auto results = scenario.trace("results").at(0);
    EXPECT_EQ(results.json["winner"], 1);
    EXPECT_EQ(results.json["winnings"], expected);
    ResultScreen* screen = table.mResultScreen.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isShowing);
    EXPECT_EQ(scenario.shared().mRoundWinnings, expected);
    // The same new balance must stand in four places: the seat, the stored preference (kept as
    // text), the shared state and, as winnings alone, the result entry.
    EXPECT_EQ(scenario.local().mChips, 5000 + expected);
    EXPECT_EQ(scenario.app().preferences().getString("chips"), std::to_string(5000 + expected));
    EXPECT_EQ(scenario.shared().mUserChips, 5000 + expected);

    // Play Again: the next game is dealt with the balance carried over.
    screen->StartNewGame();
    scenario.dealAndWaitForLocalTurn();
    EXPECT_EQ(scenario.local().mChips, 5000 + expected);
    // A deal is 4 seats times 13 cards, 52 entries. The trace still holds the first deal, so two
    // games make 104.
    EXPECT_EQ(scenario.trace("deal").size(), 2u * 52u);
}

TEST_F(Show, ShowWithoutASelectedCardOnlyHints) {
    scenario.drawTheStockCard();
    // onShow() is called directly because nothing is selected, so the handler itself has to turn
    // the request down.
    scenario.table().onShow();
    EXPECT_FALSE(scenario.table().inShowMode());
    EXPECT_EQ(scenario.trace("hint").back().json["text"], TableTexts::SELECT_A_CARD_TO_SHOW);
}

TEST_F(Show, GroupingFewerThanThreeCardsHintsAndRegroupingDissolvesTheOldGroup) {
    scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.tapCards({"Qc"});
    scenario.tapButton(table.mShowBtn);
    scenario.settle();
    scenario.tapCards({"Ah", "2h"});
    scenario.tapButton(table.mGroupBtn);
    EXPECT_EQ(scenario.trace("hint").back().json["text"], TableTexts::GROUP_NEEDS_THREE);
    EXPECT_TRUE(table.mGroupImgs.empty());
    // Only 3h is tapped here, so the first group relies on Ah and 2h still being selected after
    // the refused attempt.
    scenario.tapCards({"3h"});
    scenario.tapButton(table.mGroupBtn);
    scenario.tapCards({"4s", "5s", "6s"});
    scenario.tapButton(table.mGroupBtn);
    // Ah already belongs to the hearts group. Taking it away leaves 2h and 3h, too few for a
    // group, so that group goes and two melds remain instead of three.
    scenario.tapCards({"9c", "9d", "9h", "Ah"});
    scenario.tapButton(table.mGroupBtn);
    TablePlayer& local = scenario.local();
    ASSERT_EQ(local.mPlayerMelds.size(), 2u);
    EXPECT_EQ(local.mPlayerMelds[0].getCardCount(), 4u);
    EXPECT_EQ(local.mPlayerMelds[1].getCardCount(), 3u);
    EXPECT_EQ(held(local, "2h")->mGroupId, -1);
    // Group ids count from 1 in newest-first order: the new four-card group is 1, and the spades,
    // made earlier, are 2. A card outside any group has -1.
    EXPECT_EQ(held(local, "Ah")->mGroupId, 1);
    EXPECT_EQ(held(local, "4s")->mGroupId, 2);
}

// A move the model refuses changes nothing on the table either: a group with a card of
// another seat makes no group, and a computer's show out of its turn declares nothing.
TEST_F(Show, WhatTheModelRefusesTheTableDoesNotDo) {
    scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    // The local seat holds the turn at this point, so a declaration for seat 2 must leave the
    // model, the trace and the seat's icon as they were.
    table.declarePlayerCards(2);
    EXPECT_FALSE(table.inShowMode());
    EXPECT_FALSE(table.model().seat(2)->mDeclared);
    EXPECT_TRUE(scenario.trace("show").empty());
    EXPECT_TRUE(scenario.trace("declare").empty());
    EXPECT_FALSE(scenario.seat(2).mDeclareIcon->activeSelf());
    EXPECT_TRUE(table.holdsTurn(scenario.local().mID));

    scenario.tapCards({"Qc"});
    scenario.tapButton(table.mShowBtn);
    scenario.settle();
    // The handler writes to this list by reference, so the list is declared before the
    // subscription and outlives it.
    std::vector<TableEventKind> grouped;
    auto subscription = table.mSession.events().connect([&](const TableEvent& event) {
        if (event.mKind == TableEventKind::Grouped) {
            grouped.push_back(event.mKind);
        }
    });
    // The selection is written directly to mix in a card of seat 2. It holds three cards, so the
    // minimum group size is not what refuses it.
    table.mSelectedCards = CardList{held(scenario.local(), "Ah"), held(scenario.local(), "2h"),
                                    scenario.seat(2).mCards[0]};
    table.onGroup();
    EXPECT_TRUE(table.mGroupImgs.empty());
    EXPECT_TRUE(scenario.local().mPlayerMelds.empty());
    EXPECT_TRUE(grouped.empty());
    // The hand-made selection is emptied first; otherwise seat 2's card could still be part of the
    // next group.
    table.mSelectedCards.clear();
    scenario.tapCards({"Ah", "2h", "3h"});
    scenario.tapButton(table.mGroupBtn);
    EXPECT_EQ(table.mGroupImgs.size(), 1u);
    EXPECT_EQ(grouped.size(), 1u) << "the gesture's group is the model's move";
}

TEST_F(Show, WrongFirstShowCosts80ShowsTheDialogAndStopsTheGame) {
    // The valid hand goes to seat 2 this time, and the local seat gets a loose one that cannot
    // make a correct show.
    scenario.stackShoe(TableScenario::dealOrder({LOOSE_A, VALID_HAND, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.tapCards({"Qc"});
    scenario.tapButton(table.mShowBtn);
    scenario.settle();
    // Nothing has been grouped, so the handler is called directly instead of through the Declare
    // button, which appears only after enough cards are grouped.
    table.onDeclare();
    EXPECT_EQ(scenario.local().mChips, 5000 - 80);
    EXPECT_EQ(scenario.table().roundPoints(scenario.local().mID), 80);
    EXPECT_EQ(scenario.app().preferences().getString("chips"), "4920");
    const auto dialogs = scenario.trace("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].json["title"], TableTexts::WRONG_SHOW_TITLE);
    EXPECT_EQ(dialogs[0].json["message"], TableTexts::WRONG_SHOW_MESSAGE);
    ResultDialog* info = table.mInfoDialog.get();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isShowing);
    EXPECT_EQ(info->mTitle->mText, TableTexts::WRONG_SHOW_TITLE);
    // Twenty seconds is far longer than the second or so the computers take to follow a valid
    // show, so a single declare entry means that the round has really stopped.
    scenario.runFor(20.0);
    EXPECT_EQ(scenario.trace("declare").size(), 1u);
    EXPECT_TRUE(scenario.trace("results").empty());
    EXPECT_FALSE(table.mResultScreen->isShowing);
}

TEST_F(Show, ComputersShowFirstTheOthersFollowAndTheLocalTimerDeclares) {
    // Thirteen cards that form a full show: two runs and two sets. The suffix picks a particular
    // copy of a card; a plain Qc reads back as Qc:0, so Qc:1 is a different card.
    const std::vector<std::string> computerShow = {"Ac:1", "2c:1", "3c:1", "4d:1", "5d:1", "6d:1", "7d:1",
                                                   "9s:1", "9h:1", "9c:1", "Qc:1", "Qd:1", "Qh:1"};
    const std::vector<std::string> other = {"4h", "6h", "8h", "10h", "Kh", "3h", "5s",
                                            "7s", "9d", "Ks", "Kd", "Ad", "Jc:1"};
    scenario.stackShoe(TableScenario::dealOrder({LOOSE_A, computerShow, LOOSE_B, other}, {"Qs", "8d", "Kc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    // Dragging a card out of the hand discards it and ends the local turn, which lets seat 2 play.
    scenario.drag(scenario.cardPoint(scenario.local().mCards[0]), scenario.outsideHand());
    // The shorter wait is set after the local seat has played, so it speeds up the local answer to
    // the show without cutting into the turn above.
    scenario.shared().mTimerWaitTime = 1.5f;
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("declare").empty(); }, 20.0));
    EXPECT_EQ(scenario.shared().mRoundWinner, 2);
    // Another seat's show puts the local seat into show mode as well: it gets the turn hint and
    // the Group button to arrange its melds before its timer ends.
    EXPECT_TRUE(table.inShowMode());
    EXPECT_TRUE(table.mTurnHint->activeSelf());
    EXPECT_TRUE(table.mGroupBtn->activeSelf());
    EXPECT_EQ(scenario.trace("show").at(0).json["seat"], 2);
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("results").empty(); }, 30.0));
    const auto declares = scenario.trace("declare");
    ASSERT_EQ(declares.size(), 4u);
    EXPECT_EQ(declares[1].json["seat"], 3);
    EXPECT_EQ(declares[2].json["seat"], 4);
    EXPECT_NEAR(declares[1].t - declares[0].t, 1.0, 2.0 / 60.0);
    EXPECT_NEAR(declares[2].t - declares[1].t, 0.3, 2.0 / 60.0);
    // The declarer comes first, then seats 3 and 4, and the local seat last because it waits for
    // its timer.
    EXPECT_EQ(declares[3].json["seat"], 1); // the local timer declared with the finder's melds
    const int localPoints = scenario.table().roundPoints(scenario.local().mID);
    EXPECT_EQ(scenario.local().mChips, 5000 - localPoints);
    // The result screen may come up later than the results entry, so the balance is checked before
    // and after it.
    ASSERT_TRUE(scenario.runUntil([&] { return table.mResultScreen->isShowing; }, 10.0));
    EXPECT_EQ(scenario.local().mChips, 5000 - localPoints); // a loser is not credited
    EXPECT_EQ(scenario.app().preferences().getString("chips"), std::to_string(5000 - localPoints));
}

} // namespace
} // namespace velmora::testing
