// The computer's draw and discard choices.
#include "rules/ComputerPolicy.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::names;
using testing::Table;

constexpr const char* HAND = "3h 4h 5h 6s 7s 8s Jh Js Jd Kc 2c Qd As 10h";

TEST(ComputerPolicyTest, TakesTheOpenCardOnlyWhenItCompletesARunOrASet) {
    struct TakeCase {
        const char* openCard;
        bool taken;
    };
    const TakeCase cases[] = {
        {"6h", true},     {"2h", true},  {"Jc", true},  {"Qs", false}, {"9h", false},
        {"9c", false},    {"5h:1", false}, {"5h", false}, {"PJ", false}, {"Ks", false},
    };
    Table table("9d:1");
    ComputerPolicy policy(table.jokers());
    const CardList hand = table.hand(HAND);
    for (const TakeCase& takeCase : cases) {
        SCOPED_TRACE(takeCase.openCard);
        EXPECT_EQ(policy.isDiscardCardUseful(hand, table.card(takeCase.openCard)), takeCase.taken);
    }
    EXPECT_TRUE(ComputerPolicy::ifExists(hand, *table.card("Kc:1")));
    EXPECT_FALSE(ComputerPolicy::ifExists(hand, *table.card("Kd")));
}

TEST(ComputerPolicyTest, DiscardsTheLastLeftover) {
    struct DiscardCase {
        const char* jokerCard;
        const char* hand;
        const char* discard;
    };
    const DiscardCase cases[] = {
        // Leftovers 10h As Qd 2c Kc: the highest club goes.
        {"9d:1", HAND, "Kc"},
        // A printed joker no meld can take.
        {"9d:1", "3h 4h 5h 8s Kc 2d Jd PJ", "PJ"},
        // Fully melded: the first card of the first set, hearts first.
        {"9c:1", "3h 4h 5h 6h 7h 6s 7s 8s Jh Js Jd Kc Kd Ks", "Jh"},
        // Fully melded: the highest card of the dissolved two-card melds.
        {"9c:1", "3h 4h 5h 6s 7s 8s Jh Js Jd Kc Kd 2c 3c", "Kd"},
        // The other deck's copy is the one in the hand.
        {"9d:1", "3h 4h 5h Kc:1", "Kc:1"},
    };
    for (const DiscardCase& discardCase : cases) {
        SCOPED_TRACE(discardCase.hand);
        Table table(discardCase.jokerCard);
        ComputerPolicy policy(table.jokers());
        const CardList hand = table.hand(discardCase.hand);
        const Card* chosen = policy.chooseDiscardCard(hand);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(hand.contains(const_cast<Card*>(chosen)));
        EXPECT_EQ(names(CardList{const_cast<Card*>(chosen)}), discardCase.discard);
    }
}

// A hand the finder covers with runs only and that is no valid show still gives up a card,
// or the seat would hold 14 cards for ever: the highest-value card that is neither a joker
// nor in a pure run, the first in hand order on a tie.
TEST(ComputerPolicyTest, FullyMeldedHandWithoutASetGivesUpItsCostliestLooseCard) {
    struct LastResortCase {
        const char* jokerCard;
        const char* hand;
        const char* discard;
    };
    const LastResortCase cases[] = {
        // Stalled a three-seat game: a pure run of eight clubs, Ac Qc with a joker, Ah 2h 4h.
        {"8d", "Ah Qc:1 Ac:1 Jc:1 2h Qc 8c:1 9c 10c 4h:1 8s:1 7c:1 Kc 6c:1", "Ah"},
        // Nothing outside pure runs: the costliest card of the runs.
        {"5c:1", "2h 3h 4h 6s 7s 8s 9s 10d Jd Qd", "10d"},
    };
    for (const LastResortCase& lastResortCase : cases) {
        SCOPED_TRACE(lastResortCase.hand);
        Table table(lastResortCase.jokerCard);
        ComputerPolicy policy(table.jokers());
        const CardList hand = table.hand(lastResortCase.hand);
        Card* chosen = policy.chooseDiscardCard(hand);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(names(CardList{chosen}), lastResortCase.discard);
    }
    Table table("7c");
    ComputerPolicy policy(table.jokers());
    // Only jokers lie outside the pure run: a joker is never the card given up.
    const CardList runAndJokers = table.hand("7h 7s 3d 4d 5d");
    EXPECT_EQ(names(CardList{policy.chooseLastResortDiscard(runAndJokers)}), "5d");
    EXPECT_EQ(policy.chooseDiscardCard(CardList{}), nullptr);
}

}  // namespace
}  // namespace velmora
