// The meld finder: its steps, the worked hands, and the mend of equal-sum runs.
#include "rules/Rummy.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::names;
using testing::Table;

struct HandCase {
    const char* jokerCard;
    const char* hand;
    const char* melds;
    const char* leftover;
};

TEST(RummyTest, GetMeldsOfWorkedHands) {
    const HandCase cases[] = {
        // Runs by rank and by face value, a set by suit, a half-run with the wild Seven.
        {"7d:1", "As 2s 3s Qh Kh Ah 5d 5c 5s 9d 10d 7c 4h",
         "Ah Kh Qh | As 2s 3s | 5s 5d 5c | 9d 10d 7c", "4h"},
        // A wild Seven in its natural place is taken by the run search.
        {"7d:1", "4s 5s 6s 7s 8h 9h PJ Jd Jc 2d Ks Kh 3c",
         "7s 6s 5s 4s | 8h 9h PJ | Kh Ks | Jd Jc", "2d 3c"},
        // Jokers in order: the Seven to the half-run, a printed joker to the pair, the other
        // printed joker unplaced.
        {"7c:1", "4s 5s 6s 6h 8h 9h 7d PJ PJ:1 Qs Qh 2d 3c",
         "6s 5s 4s | 6h 8h 9h 7d | Qh Qs PJ", "2d 3c PJ:1"},
        // Queen through Ace to Three: the high end stays, the low cards are dissolved.
        {"9c:1", "Qs Ks As 2s 3s", "As Ks Qs", "2s 3s"},
        // Both decks' Eight: one run takes one.
        {"2c:1", "7s 8s 8s:1 9s", "9s 8s 7s", "8s:1"},
        // Two runs and a spare joker: the second run gets it, the first run goes last.
        {"9c:1", "Ah Kh Qh 2s 3s 4s PJ", "4s 3s 2s PJ | Ah Kh Qh", ""},
        // No jokers: half-melds keep the order in which they were found.
        {"5d:1", "2h 3h 9c Qs Ks", "2h 3h | Qs Ks", "9c"},
        // A joker goes to the more valuable half-run first.
        {"5d:1", "2h 3h 9c Qs Ks 5c", "Qs Ks 5c | 2h 3h", "9c"},
        {"5d:1", "", "", ""},
    };
    for (const HandCase& handCase : cases) {
        SCOPED_TRACE(handCase.hand);
        Table table(handCase.jokerCard);
        Rummy rummy(table.jokers());
        CardList cards = table.hand(handCase.hand);
        const MeldList melds = rummy.getMelds(cards);
        EXPECT_EQ(names(melds), handCase.melds);
        EXPECT_EQ(names(cards), handCase.leftover);
    }
}

TEST(RummyTest, FullyMeldedHandReturnsItsTwoCardMeldsAsLeftovers) {
    Table table("9c:1");
    Rummy rummy(table.jokers());
    CardList cards = table.hand("3h 4h 5h 6s 7s 8s Jh Js Jd Kc Kd 2c 3c");
    const MeldList melds = rummy.getMelds(cards);
    EXPECT_EQ(names(melds), "8s 7s 6s | 5h 4h 3h | Jh Js Jd");
    EXPECT_EQ(names(cards), "2c 3c Kc Kd");
}

TEST(RummyTest, EqualSumRunsLeaveTheSharedAceInTheLongerOne) {
    // Ace, King, Queen found by rank and Ace up to Six found by face value both sum 30.
    Table table("9c:1");
    Rummy rummy(table.jokers());
    CardList cards = table.hand("Qh Kh Ah 2h 3h 4h 5h 6h");
    const MeldList melds = rummy.getMelds(cards);
    EXPECT_EQ(names(melds), "Ah 2h 3h 4h 5h 6h");
    EXPECT_EQ(names(cards), "Qh Kh");
}

TEST(RummyTest, CompareMeldsJudgesRunsSharingCards) {
    struct CompareCase {
        const char* first;
        const char* second;
        int result;
        const char* firstAfter;
        const char* secondAfter;
    };
    const CompareCase cases[] = {
        {"Ah Kh Qh", "2s 3s 4s", -1, "Ah Kh Qh", "2s 3s 4s"},
        {"", "2s 3s 4s", -1, "", "2s 3s 4s"},
        {"5s 4s 3s", "3s 4s 5s", 0, "5s 4s 3s", "3s 4s 5s"},
        {"Ah Kh Qh", "Ah 2h 3h", 2, "Ah Kh Qh", "2h 3h"},
        {"Ah 2h 3h", "Ah Kh Qh", 1, "2h 3h", "Ah Kh Qh"},
        // The other deck's copy counts as shared.
        {"5s 6s 7s", "7s:1 8s 9s", 1, "5s 6s", "7s:1 8s 9s"},
        // Equal sums, different lengths: the longer run wins.
        {"Ah 2h 3h 4h 5h 6h", "Ah Kh Qh", 2, "Ah 2h 3h 4h 5h 6h", "Kh Qh"},
        {"Ah Kh Qh", "Ah 2h 3h 4h 5h 6h", 1, "Kh Qh", "Ah 2h 3h 4h 5h 6h"},
    };
    Table table("Jc:1");
    Rummy rummy(table.jokers());
    for (const CompareCase& compareCase : cases) {
        SCOPED_TRACE(std::string(compareCase.first) + " / " + compareCase.second);
        Meld first = table.meld(compareCase.first);
        Meld second = table.meld(compareCase.second);
        EXPECT_EQ(rummy.compareMelds(first, second), compareCase.result);
        EXPECT_EQ(names(first.mCards), compareCase.firstAfter);
        EXPECT_EQ(names(second.mCards), compareCase.secondAfter);
    }
}

TEST(RummyTest, JokersComeWildFirstThenPrinted) {
    struct JokerCase {
        const char* jokerCard;
        const char* hand;
        const char* jokers;
        const char* rest;
    };
    const JokerCase cases[] = {
        {"7c:1", "PJ 7h 3s 7d:1 PJ:1", "7h 7d:1 PJ PJ:1", "3s"},
        {"PJ:1", "2c PJ 5h 2h", "2c 2h PJ", "5h"},
        {"", "2c PJ 5h", "PJ", "2c 5h"},
    };
    for (const JokerCase& jokerCase : cases) {
        SCOPED_TRACE(jokerCase.hand);
        Table table(jokerCase.jokerCard);
        Rummy rummy(table.jokers());
        CardList cards = table.hand(jokerCase.hand);
        EXPECT_EQ(names(rummy.getJokers(cards)), jokerCase.jokers);
        EXPECT_EQ(names(cards), jokerCase.rest);
    }
}

TEST(RummyTest, StepsLeaveTheirListInTheirOwnOrder) {
    using Step = MeldList (Rummy::*)(CardList&) const;
    struct StepCase {
        Step step;
        const char* hand;
        const char* found;
        const char* rest;
    };
    const StepCase cases[] = {
        {&Rummy::getPureSequences, "3d 2h 4d Kd 5d", "5d 4d 3d", "Kd 2h"},
        {&Rummy::getSequences, "3d 2h Ad 2d 5d", "Ad 2d 3d", "2h 5d"},
        // Both decks' Eights of hearts never make a set together.
        {&Rummy::getSets, "8h 8s 8h:1 Kc Kd Ks Kh 2c", "Kh Ks Kd Kc", "8h 8h:1 8s 2c"},
        // A pair candidate that picked up both decks' Eights of hearts is dropped whole.
        {&Rummy::getHalfSets, "8h 8s 3c 8h:1", "8h 8s", "3c 8h:1"},
        // One gap at most: Five, Seven, Nine of clubs give a two-card beginning.
        {&Rummy::getHalfSequences, "9c 7c 5c", "7c 9c", "5c"},
        {&Rummy::getHalfSequences, "", "", ""},
        {&Rummy::getPureSequences, "", "", ""},
    };
    Table table("9c:1");
    const Rummy rummy(table.jokers());
    for (const StepCase& stepCase : cases) {
        SCOPED_TRACE(stepCase.hand);
        CardList cards = table.hand(stepCase.hand);
        EXPECT_EQ(names((rummy.*stepCase.step)(cards)), stepCase.found);
        EXPECT_EQ(names(cards), stepCase.rest);
    }
}

TEST(RummyTest, MakeMeldWithJokersFillsTheMostValuableMelds) {
    Table table("9c:1");
    Rummy rummy(table.jokers());
    MeldList melds = table.groups("2h 3h | Qs Ks | 5d 7d");
    CardList jokers = table.hand("9h PJ");
    rummy.makeMeldWithJokers(melds, jokers);
    EXPECT_EQ(names(melds), "Qs Ks 9h | 5d 7d PJ | 2h 3h");
    EXPECT_TRUE(jokers.empty());

    CardList none;
    rummy.makeMeldWithJokers(melds, none);
    EXPECT_EQ(names(melds), "Qs Ks 9h | 5d 7d PJ | 2h 3h");
}

TEST(RummyTest, SetAndRunMelds) {
    Table table("9c:1");
    Rummy rummy(table.jokers());
    CardList setHand = table.hand("8h 8s 8d Kc Kd 4s 4h 9h 2c");
    EXPECT_EQ(names(rummy.getSetMelds(setHand)), "8h 8s 8d | Kd Kc 9h | 4h 4s");
    EXPECT_EQ(names(setHand), "2c");

    CardList onePair = table.hand("8h 8s 8d Kc Kd 2c");
    EXPECT_EQ(names(rummy.getSetMelds(onePair)), "8h 8s 8d");

    CardList runHand = table.hand("3h 4h 5h 7s 8s PJ Jd");
    EXPECT_EQ(names(rummy.getSequenceMelds(runHand)), "5h 4h 3h | 7s 8s PJ");
    EXPECT_EQ(names(runHand), "Jd");
}

TEST(RummyTest, SortGroupsTheHandMeldByMeld) {
    struct SortCase {
        const char* jokerCard;
        const char* hand;
        const char* sorted;
    };
    const SortCase cases[] = {
        {"7d:1", "As 2s 3s Qh Kh Ah 5d 5c 5s 9d 10d 7c 4h",
         "Ah Kh Qh As 2s 3s 5s 5d 5c 9d 10d 7c 4h"},
        // Leftovers by face value, then the jokers no meld took.
        {"9c:1", "Kh 2c 9s PJ 9d", "2c Kh 9s 9d PJ"},
        {"9c:1", "Kh 2c 7s", "2c 7s Kh"},
        // Jokers go to the pairs only when they outnumber the half-runs.
        {"9c:1", "Qh Qs 5c 6c 9h PJ", "5c 6c 9h Qh Qs PJ"},
        {"9c:1", "Qh Qs 5c 6c 9h PJ 9s", "5c 6c 9h Qh Qs 9s PJ"},
        {"9c:1", "", ""},
    };
    for (const SortCase& sortCase : cases) {
        SCOPED_TRACE(sortCase.hand);
        Table table(sortCase.jokerCard);
        Rummy rummy(table.jokers());
        CardList cards = table.hand(sortCase.hand);
        EXPECT_EQ(names(rummy.sort(cards)), sortCase.sorted);
    }
}

}  // namespace
}  // namespace velmora
