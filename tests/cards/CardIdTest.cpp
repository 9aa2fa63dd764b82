// A card's id is its position in the shoe's creation order, and its fields follow from it.
#include "cards/CardId.h"

#include "cards/CardFactory.h"
#include "cards/Deck.h"
#include "cards/ShoeString.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CardIdTest, IdsFollowTheShoesCreationOrderBothWays) {
    PlainCardFactory factory;
    Deck deck(factory);
    deck.createDeck();
    ASSERT_EQ(deck.mDeck.size(), static_cast<std::size_t>(SHOE_SIZE));
    for (int index = 0; index < SHOE_SIZE; ++index) {
        SCOPED_TRACE(deck.mDeck[static_cast<std::size_t>(index)]);
        Card read;
        ASSERT_TRUE(readCardString(read, deck.mDeck[static_cast<std::size_t>(index)]));
        EXPECT_EQ(cardIdOf(read), CardId{index});
        const Card derived = cardOf(CardId{index});
        EXPECT_EQ(derived.mSymbol, read.mSymbol);
        EXPECT_EQ(derived.mFaceValue, read.mFaceValue);
        EXPECT_EQ(derived.mRank, read.mRank);
        EXPECT_EQ(derived.mValue, read.mValue);
        EXPECT_EQ(derived.mDeck, read.mDeck);
    }
}

TEST(CardIdTest, AJokerCardKeepsItsIdAndCardsWithoutIdentityHaveNone) {
    Card printed = cardOf(CardId{CARDS_PER_DECK - 1});
    turnUpJokerCard(printed); // face value 2 now, still the printed joker of deck 0
    EXPECT_EQ(cardIdOf(printed), CardId{CARDS_PER_DECK - 1});
    EXPECT_FALSE(cardIdOf(Card{}).valid());
    Card otherDeck = cardOf(CardId{0});
    otherDeck.mDeck = 2;
    EXPECT_FALSE(cardIdOf(otherDeck).valid());
    EXPECT_EQ(cardOf(CardId{}).mDeck, 0);
    EXPECT_FALSE(CardId{SHOE_SIZE}.valid());
}

} // namespace
} // namespace velmora
