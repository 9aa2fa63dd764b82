// The seat record: reset, the hand list and the mapping from cards to the hand's objects.
#include "cards/CardFactory.h"
#include "cards/CardNotation.h"
#include "cards/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

class PlayerTest : public ::testing::Test {
protected:
    // Makes a new object on each call, so the same text twice gives equal cards at different
    // addresses, which the tests below depend on. The parse result is dereferenced unchecked, so
    // the text must be valid notation.
    Card* card(const char* text) {
        Card* made = mFactory.createCard();
        *made = *parseCardNotation(text).card;
        return made;
    }

    PlainCardFactory mFactory;
};

TEST_F(PlayerTest, ConstructionAndReset) {
    const Player computer;
    EXPECT_TRUE(computer.mIsAI);
    EXPECT_EQ(computer.mName, "");
    EXPECT_FALSE(Player(false).mIsAI);

    Player player(false);
    player.addCard(card("Ah"));
    player.mGroupedCards.push_back(player.mCards[0]);
    player.mName = "Ann";
    // Empties both card lists but leaves the name alone, so a seat keeps its player's name across
    // a reset.
    player.reset();
    EXPECT_TRUE(player.mCards.empty());
    EXPECT_TRUE(player.mGroupedCards.empty());
    EXPECT_EQ(player.mName, "Ann");
}

TEST_F(PlayerTest, HandListInsertsAndDiscardsByObject) {
    Player player;
    std::vector<std::string> logged;
    player.mLog = [&logged](std::string_view line) { logged.emplace_back(line); };
    Card* ace = card("Ah");
    Card* king = card("Ks:1");
    Card* two = card("2c");
    player.addCard(ace);
    player.addCard(two);
    // Index 1 puts the king between the ace and the two. The text form runs cards together with no
    // separator, each as suit letter, face value and deck, so "Ks:1" reads "S13, 1".
    player.addCard(1, king);
    EXPECT_EQ(player.cardsToString(), "H1, 0" "S13, 1" "C2, 0");

    // Another object of the same card is not the hand's card.
    Card* otherAce = card("Ah");
    player.mGroupedCards.push_back(otherAce);
    // The hand is searched by address, so it keeps its three cards and one line is logged, yet the
    // object still leaves the grouped list.
    player.discardCard(otherAce);
    EXPECT_EQ(player.mCards.size(), 3u);
    EXPECT_TRUE(player.mGroupedCards.empty());
    EXPECT_EQ(logged, (std::vector<std::string>{"mCards doesn't contain game object"}));

    player.discardCard(king);
    EXPECT_EQ(player.cardsToString(), "H1, 0C2, 0");
    // Positions outside the list are clamped: 99 appends the king at the end and -3 puts the other
    // ace in front.
    player.addCard(99, king);
    player.addCard(-3, otherAce);
    EXPECT_EQ(player.cardsToString(), "H1, 0H1, 0C2, 0S13, 1");
}

TEST_F(PlayerTest, MapsCardsToTheHandsObjectsBySuitFaceAndDeck) {
    Player player;
    Card* kingDeck0 = card("Ks");
    Card* kingDeck1 = card("Ks:1");
    // The deck 1 king goes in first, so a lookup that ignored the deck would return the wrong
    // object for "Ks".
    player.addCard(kingDeck1);
    player.addCard(kingDeck0);
    EXPECT_EQ(player.getCardGameObject(*card("Ks")), kingDeck0);
    EXPECT_EQ(player.getCardGameObject(*card("Ks:1")), kingDeck1);
    EXPECT_EQ(player.getCardGameObject(*card("Kh")), nullptr);

    // The result keeps the order and length of the request, with null in the place of a card the
    // hand lacks.
    const CardList objects = player.getCardGameObjects(CardList{card("Ks"), card("2d"), card("Ks:1")});
    EXPECT_TRUE(objects == (CardList{kingDeck0, nullptr, kingDeck1}));
    EXPECT_EQ(Player::getCardComponent(kingDeck0), kingDeck0);
}

}  // namespace
}  // namespace velmora
