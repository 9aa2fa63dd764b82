// A seat's rule operations on its own hand and groups.
#include "rules/RulesPlayer.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using testing::names;
using testing::Table;

TEST(RulesPlayerTest, SortKeepsTheSameCardObjects) {
    Table table("7d:1");
    // The turned-up card is a Seven, so the 7c in the hand is wild and completes 9d 10d, which
    // leaves 4h as the only loose card.
    RulesPlayer player(table.jokers());
    player.mCards = table.hand("4h 5d As 2s 3s Qh Kh Ah 5c 5s 9d 10d 7c");
    const CardList before = player.mCards;
    player.sort();
    EXPECT_EQ(names(player.mCards), "Ah Kh Qh As 2s 3s 5s 5d 5c 9d 10d 7c 4h");
    for (Card* card : before) {
        EXPECT_TRUE(player.mCards.contains(card));
    }
    EXPECT_EQ(player.mCards.size(), before.size());
}

TEST(RulesPlayerTest, HandOperationsLeaveTheHandAsItWas) {
    Table table("9d:1");
    RulesPlayer player(table.jokers(), true);
    player.mCards = table.hand("3h 4h 5h 6s 7s 8s Jh Js Jd Kc 2c Qd As 10h");
    const CardList before = player.mCards;
    EXPECT_EQ(names(player.getAllMelds()), "8s 7s 6s | 5h 4h 3h | Jh Js Jd");
    EXPECT_FALSE(player.isShowCorrect());
    // Index 9 is Kc, one of the five cards that no meld above took.
    EXPECT_EQ(player.getDiscardCard(), player.mCards[9]);
    // 6h would extend the run 3h 4h 5h.
    EXPECT_TRUE(player.isDiscardCardUseful(table.card("6h")));
    // The hand holds deck 0's 2c, so the match goes by suit and face and ignores the deck.
    EXPECT_TRUE(player.ifExists(*table.card("2c:1")));
    EXPECT_TRUE(player.isJoker(*table.card("9s")));
    EXPECT_TRUE(player.mCards == before);
}

TEST(RulesPlayerTest, ScoresItsOwnGroupsAndResetsThem) {
    Table table("9c:1");
    RulesPlayer player(table.jokers());
    player.mCards = table.hand("3h 4h 5h Jh Js Jd Qh Qs Qd Kc 2d 9d 4s");
    // The fixture makes new card objects here, so the groups hold equal cards but not the hand's
    // own objects.
    player.mPlayerMelds = table.groups("3h 4h 5h | Jh Js Jd | Qh Qs Qd | Kc 2d 9d 4s");
    // The run adds nothing, the Jacks and Queens 30 each and the last group 16: 10 + 2 + 4, with
    // the wild 9d at zero.
    EXPECT_EQ(player.getLosingPoints(), 76);
    EXPECT_FALSE(player.isShow(player.mPlayerMelds));
    EXPECT_EQ(player.getMeldSum(player.mPlayerMelds[3]), 16);
    EXPECT_EQ(player.isValidMeldGroup(player.mPlayerMelds[1]), MeldState::SET);
    // One blank follows each card and one more each group, the last included.
    EXPECT_EQ(player.getMeldString(), "H3 H4 H5  H11 S11 D11  H12 S12 D12  C13 D2 D9 S4  ");

    // The groups' own cards map to the hand's objects by suit, face value and deck.
    const CardList objects = player.getGameObjects(player.mPlayerMelds);
    EXPECT_EQ(names(objects), names(player.mCards));
    EXPECT_TRUE(objects == player.mCards);

    player.reset();
    EXPECT_TRUE(player.mPlayerMelds.empty());
    EXPECT_TRUE(player.mCards.empty());
}

}  // namespace
}  // namespace velmora
