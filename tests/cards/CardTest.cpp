// Card identities, jokers, the "same card" tests and the card label.
#include "cards/Card.h"
#include "cards/CardNotation.h"
#include "cards/JokerContext.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds the card straight from its identity, without the notation parser, so a parsing error
// cannot disturb the tests that use it.
Card made(FaceCards face, CardSymbols symbol, int deck = 0) {
    Card card;
    setCardIdentity(card, face, symbol, deck);
    return card;
}

// Three numbers follow from one face and differ for the high cards. A King has face value 13 and
// rank 13 but value 10; an Ace has face value 1, rank 14 and value 10, so it is lowest by face and
// highest by rank. The printed joker carries -5 in all three.
TEST(CardTest, IdentityValuesPerRank) {
    struct ValueCase {
        FaceCards face;
        int faceValue;
        int rank;
        int value;
    };
    const ValueCase cases[] = {
        {FaceCards::Two, 2, 2, 2},       {FaceCards::Nine, 9, 9, 9},
        {FaceCards::Ten, 10, 10, 10},    {FaceCards::Jack, 11, 11, 10},
        {FaceCards::Queen, 12, 12, 10},  {FaceCards::King, 13, 13, 10},
        {FaceCards::Ace, 1, 14, 10},     {FaceCards::None, -5, -5, -5},
    };
    for (const ValueCase& valueCase : cases) {
        SCOPED_TRACE(static_cast<int>(valueCase.face));
        const Card card = made(valueCase.face, CardSymbols::Heart, 1);
        EXPECT_EQ(card.mFaceValue, valueCase.faceValue);
        EXPECT_EQ(card.mRank, valueCase.rank);
        EXPECT_EQ(card.mValue, valueCase.value);
        EXPECT_EQ(card.mFaceCard, valueCase.face);
        EXPECT_EQ(card.mDeck, 1);
    }
    EXPECT_EQ(made(FaceCards::None, CardSymbols::None).mSymbol, CardSymbols::None);
}

// A card is a joker when its face value equals that of the table's joker card, whatever its suit
// or deck: with 7h turned up, 7c and 7s:1 count but 8h does not. Printed jokers count with any
// joker card here, and also with none, as the last row shows.
TEST(CardTest, JokersByTheTablesJokerCard) {
    struct JokerCase {
        const char* jokerCard;
        const char* card;
        bool joker;
    };
    const JokerCase cases[] = {
        {"7h", "7c", true},  {"7h", "7s:1", true}, {"7h", "PJ", true}, {"7h", "PJ:1", true},
        {"7h", "8h", false}, {"7h", "2c", false},
        // A printed joker turned up makes the Twos wild.
        {"PJ", "2c", true},  {"PJ", "2h:1", true}, {"PJ", "PJ:1", true}, {"PJ", "3c", false},
        {"Ah", "Ad", true},  {"Ah", "Kd", false},
        {"", "7c", false},   {"", "PJ", true},
    };
    for (const JokerCase& jokerCase : cases) {
        SCOPED_TRACE(std::string(jokerCase.jokerCard) + " " + jokerCase.card);
        JokerContext jokers;
        // Declared outside the branch because JokerContext keeps only its address, which must
        // still be valid when isJoker reads it below.
        Card jokerCard;
        if (*jokerCase.jokerCard != '\0') {
            jokerCard = *parseCardNotation(jokerCase.jokerCard).card;
            // This step has to come before the check. It changes a printed joker's face value from
            // -5 to 2, and that 2 is what makes 2c match in the "PJ" rows.
            turnUpJokerCard(jokerCard);
            jokers.mJokerCard = &jokerCard;
        }
        EXPECT_EQ(parseCardNotation(jokerCase.card).card->isJoker(jokers), jokerCase.joker);
    }
}

// Only the face value and the value become 2. The rank stays -5 and the suit stays None, so the
// card can still be recognised as a printed joker and is written as "PJ:1", not as a Two. An
// ordinary card passes through unchanged.
TEST(CardTest, TurningUpAPrintedJokerKeepsItsRankAndSuit) {
    Card printed = made(FaceCards::None, CardSymbols::None, 1);
    turnUpJokerCard(printed);
    EXPECT_EQ(printed.mFaceValue, 2);
    EXPECT_EQ(printed.mValue, 2);
    EXPECT_EQ(printed.mRank, -5);
    EXPECT_EQ(printed.mSymbol, CardSymbols::None);
    EXPECT_EQ(toNotation(printed), "PJ:1");

    Card seven = made(FaceCards::Seven, CardSymbols::Club);
    turnUpJokerCard(seven);
    EXPECT_EQ(seven.mFaceValue, 7);
    EXPECT_EQ(seven.mValue, 7);
}

// Suit and face decide, so the two Kings of Spades from different decks are the same card here. A
// null argument is allowed and compares as different.
TEST(CardTest, CompareIgnoresTheDeck) {
    const Card kingOfSpades = made(FaceCards::King, CardSymbols::Spade, 0);
    const Card otherDeck = made(FaceCards::King, CardSymbols::Spade, 1);
    const Card kingOfHearts = made(FaceCards::King, CardSymbols::Heart, 0);
    EXPECT_TRUE(kingOfSpades.compare(&otherDeck));
    EXPECT_FALSE(kingOfSpades.compare(&kingOfHearts));
    EXPECT_FALSE(kingOfSpades.compare(nullptr));
}

// The number in the label is the face value, not the value or the rank: an Ace gives 1 rather than
// 14, and a King 13 rather than 10. N stands for the suit None.
TEST(CardTest, LabelIsSuitInitialFaceValueAndDeck) {
    EXPECT_EQ(made(FaceCards::Ace, CardSymbols::Heart).toString(), "H1, 0");
    EXPECT_EQ(made(FaceCards::King, CardSymbols::Spade, 1).toString(), "S13, 1");
    EXPECT_EQ(made(FaceCards::None, CardSymbols::None).toString(), "N-5, 0");
    EXPECT_EQ(made(FaceCards::Ten, CardSymbols::Diamond).toString(), "D10, 0");
}

}  // namespace
}  // namespace velmora
