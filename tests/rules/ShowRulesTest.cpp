// Classifying groups, judging declarations and the computer's meld test.
#include "rules/ShowRules.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::names;
using testing::Table;

// Runs tables of cases through ShowRules, with Table turning the notation into card objects and
// supplying the joker card that decides which rank is wild. The tests go from single groups,
// through the gap filling done by jokers, to whole declarations and the computer's undivided hand.
// The cards belong to the Table's factory, so the Table has to outlive the groups built from it.
// Classifying leaves a group as it was, while isShowCorrect takes cards out of the list it is
// given.
TEST(ShowRulesTest, ClassifiesGroups) {
    struct ClassCase {
        const char* group;
        MeldState state;
    };
    // The table's joker card is a Six.
    const ClassCase cases[] = {
        {"3h 4h 5h", MeldState::PURE_SEQ},
        {"Qs Ks As", MeldState::PURE_SEQ},
        {"Ks As 2s", MeldState::NONE},
        // A wild joker in its natural place keeps a run pure.
        {"5h 6h 7h", MeldState::PURE_SEQ},
        {"5c PJ 7c", MeldState::IMPURE_SEQ},
        {"5c 7c 9c PJ", MeldState::NONE},
        {"3s 4s 9h 10h PJ", MeldState::IMPURE_SEQ},
        {"3s 4s 5s 9h 10h Jh", MeldState::NONE},
        {"8h 8s 8d", MeldState::SET},
        {"8h 8s 8h:1", MeldState::NONE},
        {"8h 8s PJ", MeldState::JOKER_MELD},
        {"8h 8s 6c PJ:1", MeldState::JOKER_MELD},
        {"Kc 6h PJ", MeldState::JOKER_MELD},
        // Jokers alone, and a set of wild jokers, are impure runs.
        {"PJ PJ:1 6h", MeldState::IMPURE_SEQ},
        {"6h 6s 6c", MeldState::IMPURE_SEQ},
        {"3h 4h", MeldState::NONE},
        {"2h 9s Kd", MeldState::NONE},
    };
    // Only the rank makes a card wild: 6h, 6s and 6c of deck 0 act as jokers in these cases
    // although the card turned up is the 6d of deck 1.
    Table table("6d:1");
    ShowRules rules(table.jokers());
    for (const ClassCase& classCase : cases) {
        SCOPED_TRACE(classCase.group);
        Meld group = table.meld(classCase.group);
        // Kept to show that classifying neither removes a card nor reorders the group.
        const CardList before = group.mCards;
        EXPECT_EQ(rules.isValidMeldGroup(group), classCase.state);
        EXPECT_TRUE(group.mCards == before);
    }
}

// The two answers are independent. Two pure runs side by side are pure but not one sequence, and
// 5c PJ 7c is a sequence but not pure, so neither call can stand in for the other.
TEST(ShowRulesTest, PureAndImpureSequences) {
    struct SequenceCase {
        const char* group;
        bool pure;
        bool sequence;
    };
    // Jokers stand for the missing ranks: in Jd PJ PJ:1 Ad they are Queen and King. Kd PJ 2d fails
    // because an Ace cannot link King and Two.
    const SequenceCase cases[] = {
        {"3h 4h 5h", true, true},
        // Two separate pure runs in one group.
        {"3s 4s 5s 9h 10h Jh", true, false},
        {"3s 4s 5s 9h", false, false},
        {"5c PJ 7c", false, true},
        {"5c 7c 9c PJ", false, false},
        // Gaps filled by jokers, Ace high and Ace low.
        {"Qd PJ Ad", false, true},
        {"Ad 3d PJ", false, true},
        {"Jd PJ PJ:1 Ad", false, true},
        {"Kd PJ 2d", false, false},
        {"7h 8h 9h", true, true},
        {"7h 9h", false, false},
    };
    Table table("6d:1");
    ShowRules rules(table.jokers());
    for (const SequenceCase& sequenceCase : cases) {
        SCOPED_TRACE(sequenceCase.group);
        const Meld group = table.meld(sequenceCase.group);
        EXPECT_EQ(rules.isPureSequence(group), sequenceCase.pure);
        EXPECT_EQ(rules.isSequence(group), sequenceCase.sequence);
    }
}

TEST(ShowRulesTest, JokersFillTheGapsOfOneSuit) {
    struct GapCase {
        const char* cards;
        const char* jokers;
        int count;
        bool byRank;
        bool byFaceValue;
    };
    // The count is the size of the whole group, jokers included: 9s 7s 5s with two jokers makes 5,
    // the jokers filling Eight and Six. With one joker a gap stays open. As Qs passes only by
    // rank, where the Ace stands above the King, and As 3s only by face value, where it stands
    // below the Two. 9s 8s with one joker fails since three cards do not make the stated 4.
    const GapCase cases[] = {
        {"9s 7s 5s", "PJ PJ:1", 5, true, true},
        {"9s 7s 5s", "PJ", 4, false, false},
        {"As Qs", "PJ", 3, true, false},
        {"As 3s", "PJ", 3, false, true},
        {"9s 8h", "PJ", 3, false, false},
        {"9s 8s", "PJ", 4, false, false},
        {"9s 9s:1", "PJ", 3, false, false},
        {"9s", "PJ PJ:1", 3, true, true},
    };
    Table table("6d:1");
    for (const GapCase& gapCase : cases) {
        SCOPED_TRACE(gapCase.cards);
        const CardList cards = table.hand(gapCase.cards);
        const CardList jokers = table.hand(gapCase.jokers);
        EXPECT_EQ(ShowRules::isValidRankSequenceWithJokers(cards, jokers, gapCase.count),
                  gapCase.byRank);
        EXPECT_EQ(ShowRules::isValidValueSequenceWithJokers(cards, jokers, gapCase.count),
                  gapCase.byFaceValue);
    }
}

TEST(ShowRulesTest, JudgesDeclarations) {
    struct ShowCase {
        const char* groups;
        bool valid;
    };
    // A pure run alone is not enough beside three sets: a second run is needed, which may use a
    // joker, as 9s PJ Js does. Two runs that both lean on jokers fail too, for want of a pure one.
    // The six-card run 7c to Qc passes with two sets and no other run.
    const ShowCase cases[] = {
        {"3h 4h 5h | 9s PJ Js | Qh Qd Qc | 8h 8s 8d 8c", true},
        {"3h 4h 5h | Kh Kd Kc | Qh Qd Qc | 8h 8s 8d 8c", false},
        {"7c 8c 9c 10c Jc Qc | Kh Kd Kc | 4h 4s 4d 4c", true},
        {"2h 9s Kd | 3h 4h 5h | 9s PJ Js | Qh Qd Qc | 8h 8s 8d 8c", false},
        {"3h 4h 5h | 9s PJ Js | Qh Qd Qc | Kh Kd Kc | 2c", false},
        {"9s PJ Js | 3d PJ:1 5d | Qh Qd Qc | 8h 8s 8d 8c", false},
        {"3h 4h 5h | 9s PJ Js | Qh Qd Qc Qs | 8h 8s 8d", true},
        {"3h 4h 5h 6h | 9s PJ Js | Qh Qd Qc | 8h 8s 8d", true},
    };
    Table table("6d:1");
    ShowRules rules(table.jokers());
    for (const ShowCase& showCase : cases) {
        SCOPED_TRACE(showCase.groups);
        EXPECT_EQ(rules.isShow(table.groups(showCase.groups)), showCase.valid);
    }
    EXPECT_FALSE(rules.isShow(MeldList{}));
}

TEST(ShowRulesTest, ComputerChecksItsWholeHand) {
    Table table("10d:1");
    ShowRules rules(table.jokers());
    CardList ready = table.hand("Ah 2h 3h 4h 5s 6s 7s 9c 9d 9h Kh Kd PJ");
    EXPECT_TRUE(rules.isShowCorrect(ready));
    EXPECT_TRUE(ready.empty());

    // The Two takes the place of the printed joker that completed the Kings. The pair still leaves
    // the list although the answer is false, so a caller that needs the hand afterwards must pass
    // a copy.
    CardList notReady = table.hand("Ah 2h 3h 4h 5s 6s 7s 9c 9d 9h Kh Kd 2c");
    EXPECT_FALSE(rules.isShowCorrect(notReady));
    EXPECT_EQ(names(notReady), "2c");
}

TEST(ShowRulesTest, ComputerMeldTest) {
    struct MeldCase {
        const char* group;
        bool valid;
    };
    // Two pairs pass here even without a joker, as in 8h 8s 9d 9c, while one pair alone or a pair
    // with an odd card does not.
    const MeldCase cases[] = {
        {"3h 4h 5h", true},    {"5c PJ 7c", true},        {"8h 8s 8d", true},
        {"8h 8s PJ", true},    {"8h 8s 9d 9c PJ", true},  {"Kc 6h PJ", true},
        {"2h 9s Kd", false},   {"8h 8s", false},          {"8h 8s 9d", false},
        {"8h 8s 9d 9c", true}, {"8h 8s 8h:1", false},
    };
    Table table("6d:1");
    ShowRules rules(table.jokers());
    for (const MeldCase& meldCase : cases) {
        SCOPED_TRACE(meldCase.group);
        EXPECT_EQ(rules.isValidMeld(table.meld(meldCase.group)), meldCase.valid);
    }
}

}  // namespace
}  // namespace velmora
