// Melds, the card orderings, the card relations and the run and set tests of the finder.
#include "rules/CardSorters.h"
#include "rules/Meld.h"
#include "rules/Rummy.h"
#include "rules/StableSort.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::names;
using testing::Table;

// The two cards are passed in the order written. A ":1" after a card names the copy from the
// second deck, so "8h" and "8h:1" are different cards that look alike.
struct PairCase {
    const char* first;
    const char* second;
    bool expected;
};

// The Ace follows the King and also comes before the Two, but two equal cards or two printed
// jokers are not neighbours.
TEST(CardRelationsTest, NextInRunCountsTheAceAtBothEnds) {
    Table table;
    const PairCase cases[] = {
        {"Ks", "As", true},  {"As", "2s", true},  {"As", "3s", false}, {"Qs", "Kh", false},
        {"9h", "10h", true}, {"10h", "Jh", true}, {"Js", "Js", false}, {"PJ", "PJ:1", false},
    };
    for (const PairCase& pair : cases) {
        SCOPED_TRACE(std::string(pair.first) + " " + pair.second);
        EXPECT_EQ(Rummy::isSequence(table.card(pair.first), table.card(pair.second)),
                  pair.expected);
    }
}

// Direct neighbours count as near too. The Ace is near the Queen above and the Three below, yet Ks
// and 2s are not near: the gap may not be bridged around the Ace.
TEST(CardRelationsTest, NearInRunAllowsOneMissingCard) {
    Table table;
    const PairCase cases[] = {
        {"5s", "7s", true}, {"As", "3s", true},  {"Ks", "2s", false}, {"Qd", "Ad", true},
        {"5s", "8s", false}, {"5s", "7h", false}, {"6c", "7c", true},
    };
    for (const PairCase& pair : cases) {
        SCOPED_TRACE(std::string(pair.first) + " " + pair.second);
        EXPECT_EQ(Rummy::isHalfSequence(table.card(pair.first), table.card(pair.second)),
                  pair.expected);
    }
    // A missing second card gives false, so the relation can be asked without a null check first.
    EXPECT_FALSE(Rummy::isHalfSequence(table.card("5s"), nullptr));
}

// Both decks hold an 8h, and the pair fails because the suits match, although the cards are two
// separate ones.
TEST(CardRelationsTest, SameRankNeedsAnotherSuit) {
    Table table;
    const PairCase cases[] = {
        {"8h", "8s", true}, {"8h", "8h:1", false}, {"8h", "9s", false}, {"Ah", "Ac", true},
    };
    for (const PairCase& pair : cases) {
        SCOPED_TRACE(std::string(pair.first) + " " + pair.second);
        EXPECT_EQ(Rummy::isSet(table.card(pair.first), table.card(pair.second)), pair.expected);
    }
    EXPECT_FALSE(Rummy::isSet(table.card("8h"), nullptr));
}

// Each sort starts from the order the last one left. By rank the Ace is high and the printed joker
// last; by value the joker comes first and the Ace is low. The Fives stay as dealt, 5h 5s:1 5c, in
// both. The last order goes by suit, hearts, spades, diamonds, clubs, and rises within each.
TEST(CardSortersTest, OrdersAndTiesKeepTheirPlace) {
    Table table;
    CardList cards = table.hand("5h 2c PJ Ah Kd 5s:1 5c");
    stableSort(cards, RankSorter{});
    EXPECT_EQ(names(cards), "Ah Kd 5h 5s:1 5c 2c PJ");
    stableSort(cards, ValueSorter{});
    EXPECT_EQ(names(cards), "PJ Ah 2c 5h 5s:1 5c Kd");
    stableSort(cards, SymbolSort{});
    EXPECT_EQ(names(cards), "PJ Ah 5h 5s:1 Kd 2c 5c");
}

TEST(CardSortersTest, MatchesTheStandardStableSort) {
    Table table;
    CardList cards = table.hand("5h 2c PJ Ah Kd 5s:1 5c 9d 9d:1 Qh 3s Ah:1 10c 7h 2c:1 PJ:1");
    std::vector<Card*> standard(cards.begin(), cards.end());
    std::stable_sort(standard.begin(), standard.end(), SymbolSort{});
    stableSort(cards, SymbolSort{});
    // Card pointers are compared, so a 9d and 9d:1 that changed places would fail the test.
    EXPECT_TRUE(std::equal(standard.begin(), standard.end(), cards.begin()));
}

// A second Ks of the same deck is skipped, while Ks:1 goes in. addCardList makes no such check:
// its Ks is appended again, giving four cards that end in the Queen.
TEST(MeldTest, AddCardSkipsOnlyTheVeryCardOfTheSameDeck) {
    Table table;
    Meld meld;
    Card* kingOfSpades = table.card("Ks");
    meld.addCard(kingOfSpades);
    meld.addCard(table.card("Ks"));
    EXPECT_EQ(meld.getCardCount(), 1u);
    meld.addCard(table.card("Ks:1"));
    EXPECT_EQ(names(meld.mCards), "Ks Ks:1");
    meld.addCardList(table.hand("Ks Qs"));
    EXPECT_EQ(names(meld.mCards), "Ks Ks:1 Ks Qs");
    EXPECT_EQ(meld.getLastCard()->mRank, 12);
}

// The deck is ignored when matching: asked for Ks, the meld loses Ks:1 because it stands first,
// and the later Ks stays. A card that is not there changes nothing.
TEST(MeldTest, RemoveCardTakesTheFirstCardOfEitherDeck) {
    Table table;
    Meld meld = table.meld("Ks:1 Qs Ks");
    meld.removeCard(table.card("Ks"));
    EXPECT_EQ(names(meld.mCards), "Qs Ks");
    meld.removeCard(table.card("2c"));
    EXPECT_EQ(meld.getCardCount(), 2u);
}

// Aces and face cards count ten. With a Nine as the joker card, Ah Kh 9s gives 10 + 10 + 0 = 20.
TEST(MeldTest, CardSumSkipsJokersAndTextListsSuitAndFaceValue) {
    Table table("9c");
    struct SumCase {
        const char* cards;
        int sum;
    };
    const SumCase cases[] = {
        {"Ah Kh 9s", 20}, {"2d 3d PJ", 5}, {"Jh Qs Kd Ac", 40}, {"", 0}, {"9h 9d PJ:1", 0},
    };
    for (const SumCase& sumCase : cases) {
        SCOPED_TRACE(sumCase.cards);
        EXPECT_EQ(table.meld(sumCase.cards).getCardSum(table.jokers()), sumCase.sum);
    }
    // The Ace is written as 1, and every card is followed by a space, the last one included.
    EXPECT_EQ(table.meld("5s 6s Ah PJ").toString(), "S5 S6 H1 N-5 ");
    Meld sorted = table.meld("Kd PJ 2d Ad");
    sorted.sort();
    EXPECT_EQ(names(sorted.mCards), "PJ Ad 2d Kd");
}

struct MeldCase {
    const char* cards;
    bool expected;
};

// The cards may come in any order, and two are enough but one is not. A printed joker does not
// fill a place here, and a run cannot pass through the Ace, so Ks As 2s fails.
TEST(RunTestsTest, StrictRunHasTheAceAtOneEndOnly) {
    const MeldCase cases[] = {
        {"Qs Ks As", true},   {"As 2s 3s", true},   {"Ks As 2s", false}, {"4s 5s 6h", false},
        {"4s 6s 7s", false},  {"7h 5h 6h", true},   {"10d Jd Qd Kd Ad", true},
        {"3c 2c Ac Kc", false}, {"5c 6c PJ", false}, {"2s 3s", true}, {"2s 4s", false},
        {"As", false},
    };
    Table table;
    for (const MeldCase& meldCase : cases) {
        SCOPED_TRACE(meldCase.cards);
        Meld meld = table.meld(meldCase.cards);
        EXPECT_EQ(Rummy::isPureSequence(meld), meldCase.expected);
    }
    // The test reorders the meld it is given: a run with a high Ace is left falling from the Ace,
    // one with a low Ace rising from it.
    Meld high = table.meld("As Qs Ks");
    Rummy::isPureSequence(high);
    EXPECT_EQ(names(high.mCards), "As Ks Qs");
    Meld low = table.meld("3s As 2s");
    Rummy::isPureSequence(low);
    EXPECT_EQ(names(low.mCards), "As 2s 3s");
}

// The count must be greater than the minimum: three cards pass with 2, two cards only with 1. A
// single card fails even with a minimum of 0.
TEST(RunTestsTest, SetNeedsDistinctSuitsAndMoreThanTheMinimum) {
    Table table;
    struct SetCase {
        const char* cards;
        int minimum;
        bool expected;
    };
    const SetCase cases[] = {
        {"8h 8s 8c", 2, true},  {"8h 8s 8h:1", 2, false}, {"8h 8s", 2, false},
        {"8h 8s", 1, true},     {"8h 8s 8c 8d", 2, true}, {"8h 8s 9c", 2, false},
        {"8h", 0, false},       {"Ah Ad Ac", 2, true},
    };
    for (const SetCase& setCase : cases) {
        SCOPED_TRACE(setCase.cards);
        Meld meld = table.meld(setCase.cards);
        EXPECT_EQ(Rummy::isValidSet(meld, setCase.minimum), setCase.expected);
    }
    // This test also reorders its meld, here into spades, diamonds, clubs.
    Meld meld = table.meld("5c 5d 5s");
    Rummy::isValidSet(meld, 2);
    EXPECT_EQ(names(meld.mCards), "5s 5d 5c");
}

// Cards are dropped from the meld itself. With cards on both sides of the Ace, those after it go;
// a run that starts with the Ace, or has none, is left whole.
TEST(RunTestsTest, AceTrimmingKeepsTheHighEnd) {
    Table table;
    struct TrimCase {
        const char* cards;
        const char* kept;
    };
    const TrimCase cases[] = {
        {"Qs Ks As 2s 3s", "Qs Ks As"},
        {"As 2s 3s", "As 2s 3s"},
        {"10h Jh Ah", "Jh Ah"},
        {"9h 10h Jh", "9h 10h Jh"},
    };
    for (const TrimCase& trimCase : cases) {
        SCOPED_TRACE(trimCase.cards);
        Meld meld = table.meld(trimCase.cards);
        Rummy::makeProperSequence(meld);
        EXPECT_EQ(names(meld.mCards), trimCase.kept);
    }
}

}  // namespace
}  // namespace velmora
