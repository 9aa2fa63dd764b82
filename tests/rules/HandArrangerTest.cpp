// The exact arranger on hands written out: a show the greedy finder misses, natural groups
// chosen where mixed-suit runs would also do, and the fewest points when no show exists.
#include "ArrangementChecks.h"
#include "TableFixture.h"
#include "rules/HandArranger.h"
#include "rules/HandScoring.h"
#include "rules/ShowRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

using testing::expectCovers;
using testing::names;
using testing::Table;

// The arranger is large: one per test, on the heap.
std::unique_ptr<HandArranger> arrangerFor(const Table& table) {
    return std::make_unique<HandArranger>(table.jokers());
}

TEST(HandArrangerTest, FindsTheShowTheFinderMisses) {
    Table table("2c");
    const CardList hand = table.hand("7s 8s 9s 6s Ks PJ Js 7h 5h 6h 8d 8h 8c 7h:1");
    const ShowRules rules(table.jokers());
    CardList finderCopy = hand;
    ASSERT_FALSE(rules.isShowCorrect(finderCopy)) << "the finder strands the Eights";

    const Arrangement answer = arrangerFor(table)->arrange(hand);

    EXPECT_TRUE(answer.mDeclare);
    ASSERT_NE(answer.mSetAside, nullptr);
    EXPECT_EQ(names(CardList{answer.mSetAside}).substr(0, 2), "7h");
    EXPECT_TRUE(rules.isShow(answer.declaration())) << names(answer.declaration());
    EXPECT_EQ(answer.mPoints, 0);
    EXPECT_EQ(answer.mLoose.getCardCount(), 0u);
    expectCovers(hand, answer);
}

TEST(HandArrangerTest, PrefersNaturalGroupsOverMixedSuitRuns) {
    // Each hand also makes a valid show with one mixed-suit run (the second column): the
    // arranger must still answer with runs of one suit and sets.
    struct Case {
        const char* jokerCard;
        const char* hand;
        const char* lenientShow;
    };
    const Case cases[] = {
        {"2c", "3h 4h 5h 6h 8s 9s Jd Qd PJ Kc Kd Ks Kh",
         "3h 4h 5h 6h | 8s 9s Jd Qd PJ | Kc Kd Ks Kh"},
        {"2c", "Qh Kh 5s 6s PJ Ah Ac Ad As 8d 9d 10d Jd",
         "Qh Kh 5s 6s PJ | Ah Ac Ad As | 8d 9d 10d Jd"},
        {"2c", "3h 4h 5h 6h 8s 9s Jd Qd PJ Kc Kd Ks Kh 10c",
         "3h 4h 5h 6h | 8s 9s Jd Qd PJ | Kc Kd Ks Kh"},
        {"4c", "7c 8c 4d Js Qs 9h 9d 9s 9c 2h 3h 4h 5h",
         "7c 8c Js Qs 4d | 9h 9d 9s 9c | 2h 3h 4h 5h"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.hand);
        Table table(row.jokerCard);
        const CardList hand = table.hand(row.hand);
        const ShowRules rules(table.jokers());
        ASSERT_TRUE(rules.isShow(table.groups(row.lenientShow))) << "the lenient show is valid";

        const Arrangement answer = arrangerFor(table)->arrange(hand);

        ASSERT_TRUE(answer.mDeclare);
        expectCovers(hand, answer);
        for (const Meld& group : answer.mGroups) {
            const MeldState state = rules.isValidMeldGroup(group);
            SCOPED_TRACE(names(group.mCards) + " " + std::string(toString(state)));
            EXPECT_NE(state, MeldState::NONE);
            if (state == MeldState::IMPURE_SEQ) {
                CardList ordinary;
                for (Card* card : group.mCards) {
                    if (!card->isJoker(table.jokers())) {
                        ordinary.push_back(card);
                    }
                }
                for (const Card* card : ordinary) {
                    EXPECT_EQ(card->mSymbol, ordinary.front()->mSymbol) << "a mixed-suit run";
                }
            }
        }
    }
}

TEST(HandArrangerTest, GivesTheFewestPointsWhenNoShowExists) {
    struct Case {
        const char* jokerCard;
        const char* hand;
        int points;
    };
    const Case cases[] = {
        // A pure run and a run of spades with a joker: only the loose cards count.
        {"2c", "3h 4h 5h 7s 8s PJ 3c 9d Jc Qd Kh 6c 6d", 3 + 6 + 10 + 9 + 10 + 6 + 10},
        // No pure run can be made.
        {"2c", "3h 5h 7h 9s Js Ks 3c 6c 9c Qd 4d 7d 10d", 80},
        // One pure run (the wild Two in its place) and no second sequence: the set of
        // Kings counts with the loose cards.
        {"2c", "Ah 2h 3h Kc Kd Ks 4s 6s 8s 9c 5d 7d 3d", 4 + 6 + 8 + 9 + 5 + 7 + 3 + 30},
        // Left alone among the loose cards a joker counts as a second sequence, and so do
        // two neighbours of one suit: then the Kings no longer count, the other cards going
        // into a group that counts for nothing.
        {"2c", "3h 4h 5h Kc Kd Ks PJ 9c 7d Js", 9 + 7 + 10},
        {"2c", "3h 4h 5h Kc Kd Ks 8s 9s Ac 6d Jh", 8 + 9 + 10 + 6 + 10},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.hand);
        Table table(row.jokerCard);
        const CardList hand = table.hand(row.hand);
        const Arrangement answer = arrangerFor(table)->arrange(hand);
        const HandScoring scoring(table.jokers());
        EXPECT_FALSE(answer.mDeclare);
        EXPECT_EQ(answer.mSetAside, nullptr);
        EXPECT_EQ(answer.mPoints, scoring.getLosingPoints(answer.declaration()));
        EXPECT_EQ(answer.mPoints, row.points) << names(answer.declaration());
        expectCovers(hand, answer);
    }
}

TEST(HandArrangerTest, LeavesTheHandUnchangedAndAnswersTheSameTwice) {
    Table table("2c");
    const CardList hand = table.hand("7s 8s 9s 6s Ks PJ Js 7h 5h 6h 8d 8h 8c 7h:1");
    const CardList before = hand;
    const auto arranger = arrangerFor(table);
    const Arrangement first = arranger->arrange(hand);
    arranger->arrange(table.hand("Ah 2h 3h 4h"));
    const Arrangement second = arranger->arrange(hand);
    EXPECT_EQ(hand, before);
    EXPECT_EQ(names(first.declaration()), names(second.declaration()));
    EXPECT_EQ(first.mSetAside, second.mSetAside);
}

TEST(HandArrangerTest, AnEmptyHandCostsTheCap) {
    Table table("2c");
    const Arrangement answer = arrangerFor(table)->arrange(CardList{});
    EXPECT_FALSE(answer.mDeclare);
    EXPECT_EQ(answer.mPoints, MAX_LOSING_POINTS);
    EXPECT_TRUE(answer.declaration().empty());
}

}  // namespace
}  // namespace velmora
