// Building, shuffling, reordering and drawing from the shoe.
#include "cards/Deck.h"
#include "cards/ShoeString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Hands out a scripted stream of draws, then zeros.
class ScriptedSource {
public:
    explicit ScriptedSource(std::vector<int> draws) : mDraws(std::move(draws)) {}
    // The requested bounds are ignored, so a script must hold only indices that fit the list being
    // shuffled. It must also hold each index that is needed, because the zeros after its end are
    // repeats once 0 has been drawn.
    int operator()(int, int) {
        return mNext < mDraws.size() ? mDraws[mNext++] : 0;
    }

private:
    std::vector<int> mDraws;
    std::size_t mNext = 0;
};

// Each deck takes 53 places: four suits of 13 cards from Two to Ace, then its printed joker. The
// first suit therefore ends at index 12, the fourth at 51, the joker sits at 52, and the second
// deck repeats the pattern from 53 to 105.
TEST(DeckTest, CreatesTheShoeInItsFixedOrder) {
    PlainCardFactory factory;
    Deck deck(factory);
    deck.createDeck();
    ASSERT_EQ(deck.mDeck.size(), 106u);
    EXPECT_EQ(deck.mDeck[0], "2,c, 0");
    EXPECT_EQ(deck.mDeck[12], "a,c, 0");
    EXPECT_EQ(deck.mDeck[13], "2,s, 0");
    EXPECT_EQ(deck.mDeck[51], "a,d, 0");
    EXPECT_EQ(deck.mDeck[52], "0,0,0");
    EXPECT_EQ(deck.mDeck[53], "2,c, 1");
    EXPECT_EQ(deck.mDeck[105], "0,0,1");
    EXPECT_EQ(deck.mDeckTopPtr, 0);

    // Moves the top away from the start to show that a second createDeck replaces the cards
    // instead of appending another 106, and sets the top back to 0.
    deck.mDeckTopPtr = 5;
    deck.createDeck();
    EXPECT_EQ(deck.mDeck.size(), 106u);
    EXPECT_EQ(deck.mDeckTopPtr, 0);
}

TEST(DeckTest, ShuffleDrawsUntilEveryIndexIsNew) {
    ScriptedSource source({2, 2, 0, 2, 1, 0, 3});
    // Of the draws 2, 2, 0, 2, 1, 0, 3, the repeats are dropped and 2, 0, 1, 3 remain. Only the
    // length of the list matters, not its contents. std::ref lets the shuffle advance this very
    // source instead of a copy.
    const std::vector<int> indices = Deck::shuffleIndices(std::vector<int>(4), std::ref(source));
    EXPECT_EQ(indices, (std::vector<int>{2, 0, 1, 3}));
    EXPECT_TRUE(Deck::shuffleIndices(std::vector<std::string>{}, std::ref(source)).empty());
}

TEST(DeckTest, ShuffleOfTheShoeIsAPermutation) {
    PlainCardFactory factory;
    Deck deck(factory);
    deck.createDeck();
    std::mt19937 random(3);
    // The shuffle asks for a number from low up to but not including high, while
    // uniform_int_distribution includes both ends, hence high - 1. Without it, index 106 could be
    // drawn for a shoe of 106 cards.
    std::vector<int> indices = Deck::shuffleIndices(deck.mDeck, [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high - 1)(random);
    });
    ASSERT_EQ(indices.size(), 106u);
    std::vector<int> identity(106);
    std::iota(identity.begin(), identity.end(), 0);
    // Has to be checked before the sort below, which turns any permutation back into the identity.
    EXPECT_NE(indices, identity);
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, identity);
}

TEST(DeckTest, UpdateDeckReordersByTheIndexList) {
    PlainCardFactory factory;
    Deck deck(factory);
    std::vector<std::string> logged;
    deck.mLog = [&logged](std::string_view line) { logged.emplace_back(line); };
    deck.createDeck();
    const std::vector<std::string> fresh = deck.mDeck;

    std::vector<int> identity(106);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_TRUE(deck.updateDeck(identity));
    EXPECT_EQ(deck.mDeck, fresh);
    EXPECT_EQ(logged.front(), "updateDeck: 106");

    // Entry i of the list names the old position of the card that moves to place i. Reversed, the
    // list starts with 105, so the second deck's joker comes first and the first card created
    // comes last.
    std::vector<int> reversed(identity.rbegin(), identity.rend());
    EXPECT_TRUE(deck.updateDeck(reversed));
    EXPECT_EQ(deck.mDeck.front(), "0,0,1");
    EXPECT_EQ(deck.mDeck.back(), "2,c, 0");

    // Lists that are no permutation of the shoe leave it as it is.
    const std::vector<std::string> before = deck.mDeck;
    // Each list breaks the rule in its own way: three entries are too few, the repeated list has 8
    // twice and lacks 7, and 106 is one past the last index. The comparison with the earlier shoe
    // shows that a refused list is not applied in part.
    std::vector<int> repeated = identity;
    repeated[7] = 8;
    std::vector<int> outside = identity;
    outside[0] = 106;
    for (const std::vector<int>& bad : {std::vector<int>{0, 1, 2}, repeated, outside}) {
        EXPECT_FALSE(deck.updateDeck(bad));
        EXPECT_EQ(deck.mDeck, before);
    }
}

TEST(DeckTest, DrawsFromTheTopUntilTheShoeIsEmpty) {
    // Passes card creation on to a plain factory and notes the label of each card when its values
    // are set, so mLabels records the order in which the cards were drawn.
    struct NamingFactory final : CardFactory {
        Card* createCard() override { return mCards.createCard(); }
        void onCardValuesSet(Card& card, std::string_view) override { mLabels.push_back(card.toString()); }
        PlainCardFactory mCards;
        std::vector<std::string> mLabels;
    } factory;
    Deck deck(factory);
    deck.createDeck();
    std::vector<int> order(106);
    std::iota(order.begin(), order.end(), 0);
    // Brings index 52, the first deck's joker, to the front. The order becomes 52 to 105 and then
    // 0 to 51, so the last card drawn is index 51, the Ace of Diamonds, labelled "D1, 0".
    std::rotate(order.begin(), order.begin() + 52, order.end());
    deck.updateDeck(order);

    Card* first = deck.getCard();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mSymbol, CardSymbols::None);
    EXPECT_EQ(first->mDeck, 0);
    for (int drawn = 1; drawn < 106; ++drawn) {
        ASSERT_NE(deck.getCard(), nullptr);
    }
    // Drawing from the empty shoe returns null, leaves the top at 106 and sets no card values, so
    // the number of labels stays 106.
    EXPECT_EQ(deck.getCard(), nullptr);
    EXPECT_EQ(deck.mDeckTopPtr, 106);
    EXPECT_EQ(factory.mLabels.size(), 106u);
    EXPECT_EQ(factory.mLabels.front(), "N-5, 0");
    EXPECT_EQ(factory.mLabels.back(), "D1, 0");

    Card* empty = deck.getEmptyCard();
    EXPECT_EQ(empty->mFaceValue, 0);
    EXPECT_TRUE(deck.setCardValues(*empty, "q,h, 1"));
    EXPECT_EQ(empty->toString(), "H12, 1");
    EXPECT_FALSE(deck.setCardValues(*empty, "nonsense"));
}

}  // namespace
}  // namespace velmora
