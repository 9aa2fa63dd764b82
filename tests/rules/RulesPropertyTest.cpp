// Properties that hold for every hand dealt from a shuffled shoe (seeded, so the same hands
// every run): the finder places every card exactly once, sort keeps the hand's cards, points
// stay within 0 to 80, and the computer discards a card of its own hand.
#include "ShoeDealer.h"
#include "rules/CardSorters.h"
#include "rules/HandScoring.h"
#include "rules/RulesPlayer.h"
#include "rules/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace velmora {
namespace {

using testing::Dealer;

// Each test builds one Dealer with its own fixed seed and keeps dealing from it, so a failing hand
// number turns up again on the next run. A deal clears the card factory and turns up a new joker
// card, so card pointers last only until the next deal and the rule objects are built inside the
// loop. The finder and the sorts change the list they are given, so the tests pass a copy and hold
// the result against the dealer's own hand.
constexpr int HANDS = 3000;

// Orders by address, which means nothing in the game but brings two lists of the same card objects
// into the same order. Comparing them then shows a lost, doubled or foreign card, even when the
// other deck holds its twin.
std::vector<Card*> sorted(std::vector<Card*> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

std::vector<Card*> listed(const CardList& cards) {
    return {cards.begin(), cards.end()};
}

std::string describe(const MeldList& groups) {
    std::string text;
    for (const Meld& meld : groups) {
        text += meld.toString() + "| ";
    }
    return text;
}

TEST(RulesPropertyTest, FinderPlacesEveryCardExactlyOnce) {
    Dealer dealer(7);
    for (int game = 0; game < HANDS; ++game) {
        dealer.deal(13 + static_cast<std::size_t>(game % 2));
        Rummy rummy(dealer.jokers());
        CardList leftovers = dealer.hand();
        const MeldList melds = rummy.getMelds(leftovers);
        std::vector<Card*> placed = listed(leftovers);
        for (const Meld& meld : melds) {
            // Two is the floor because the finder also returns pairs and two-card run beginnings
            // that got no joker.
            EXPECT_GE(meld.getCardCount(), 2u);
            placed.insert(placed.end(), meld.mCards.begin(), meld.mCards.end());
        }
        ASSERT_EQ(sorted(placed), sorted(listed(dealer.hand()))) << "hand " << game;
    }
}

TEST(RulesPropertyTest, SortKeepsTheHandsCards) {
    Dealer dealer(11);
    for (int game = 0; game < HANDS; ++game) {
        dealer.deal(13 + static_cast<std::size_t>(game % 2));
        Rummy rummy(dealer.jokers());
        CardList cards = dealer.hand();
        rummy.sort(cards);
        ASSERT_EQ(sorted(listed(cards)), sorted(listed(dealer.hand()))) << "hand " << game;
    }
}

TEST(RulesPropertyTest, PointsStayWithinTheCap) {
    Dealer dealer(13);
    for (int game = 0; game < HANDS; ++game) {
        dealer.deal(13);
        Rummy rummy(dealer.jokers());
        HandScoring scoring(dealer.jokers());
        // The finder's melds and the leftovers as one more group, as a declaration has it.
        CardList leftovers = dealer.hand();
        MeldList groups = rummy.getMelds(leftovers);
        if (!leftovers.empty()) {
            groups.push_back(Meld(leftovers));
        }
        const int points = scoring.getLosingPoints(groups);
        ASSERT_GE(points, 0) << "hand " << game << ": " << describe(groups);
        ASSERT_LE(points, 80) << "hand " << game << ": " << describe(groups);
    }
}

TEST(RulesPropertyTest, ComputerDiscardsACardOfItsHand) {
    Dealer dealer(17);
    int nothingChosen = 0;
    for (int game = 0; game < HANDS; ++game) {
        dealer.deal(14);
        RulesPlayer player(dealer.jokers());
        player.mCards = dealer.hand();
        Card* discard = player.getDiscardCard();
        // Null is an accepted answer, so it is counted instead of failing at once; the bound after
        // the loop allows at most 29 in 3000 hands.
        if (discard == nullptr) {
            ++nothingChosen;
            continue;
        }
        ASSERT_TRUE(dealer.hand().contains(discard)) << "hand " << game;
    }
    // A fully melded hand without a set is rare.
    EXPECT_LT(nothingChosen, HANDS / 100);
}

TEST(RulesPropertyTest, StableSortMatchesTheStandardOne) {
    Dealer dealer(19);
    for (int game = 0; game < 200; ++game) {
        dealer.deal(16);
        CardList cards = dealer.hand();
        std::vector<Card*> standard = listed(cards);
        std::stable_sort(standard.begin(), standard.end(), SymbolSort{});
        stableSort(cards, SymbolSort{});
        ASSERT_EQ(listed(cards), standard);
        // Starts from the list already sorted by symbol, so cards that tie here must keep that
        // earlier order; an unstable sort would show up as a difference.
        std::stable_sort(standard.begin(), standard.end(), ValueSorter{});
        stableSort(cards, ValueSorter{});
        ASSERT_EQ(listed(cards), standard);
        std::stable_sort(standard.begin(), standard.end(), RankSorter{});
        stableSort(cards, RankSorter{});
        ASSERT_EQ(listed(cards), standard);
    }
}

}  // namespace
}  // namespace velmora
