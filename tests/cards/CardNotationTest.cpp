// The card notation of command lines, traces and fixtures.
#include "cards/CardFactory.h"
#include "cards/CardNotation.h"
#include "cards/Deck.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The printed column is the notation toNotation writes back, and it is normalised: the rank letter
// in upper case, the suit in lower case, and the deck spelled out even when the input left it off.
// So "kD" becomes "Kd:0" and "10S" becomes "10s:0". Numeric ranks and the printed joker "PJ" go
// through the same path.
TEST(CardNotationTest, ReadsRanksSuitsAndDecks) {
    struct ReadCase {
        const char* text;
        const char* printed;
        int faceValue;
        CardSymbols symbol;
        int deck;
    };
    const ReadCase cases[] = {
        {"Ah", "Ah:0", 1, CardSymbols::Heart, 0},   {"ah:1", "Ah:1", 1, CardSymbols::Heart, 1},
        {"10s:1", "10s:1", 10, CardSymbols::Spade, 1}, {"10S", "10s:0", 10, CardSymbols::Spade, 0},
        {"kD", "Kd:0", 13, CardSymbols::Diamond, 0}, {"Qc:0", "Qc:0", 12, CardSymbols::Club, 0},
        {"j h", "", 0, CardSymbols::None, 0},        {"2c", "2c:0", 2, CardSymbols::Club, 0},
        {"PJ", "PJ:0", -5, CardSymbols::None, 0},    {"pj:1", "PJ:1", -5, CardSymbols::None, 1},
    };
    for (const ReadCase& readCase : cases) {
        SCOPED_TRACE(readCase.text);
        const CardParseResult parsed = parseCardNotation(readCase.text);
        // An empty printed text marks input that must be refused, as with "j h", where the space
        // breaks the card. The other columns of such a row are fillers and are not compared.
        if (*readCase.printed == '\0') {
            EXPECT_FALSE(parsed);
            continue;
        }
        // Stops here on a failed parse, because the lines below dereference parsed.card.
        ASSERT_TRUE(parsed) << parsed.error;
        EXPECT_EQ(toNotation(*parsed.card), readCase.printed);
        EXPECT_EQ(parsed.card->mFaceValue, readCase.faceValue);
        EXPECT_EQ(parsed.card->mSymbol, readCase.symbol);
        EXPECT_EQ(parsed.card->mDeck, readCase.deck);
    }
}

// The message quotes the whole input, and it tells two failures apart: a card part that cannot be
// read, and a readable card followed by a bad deck. "Ah:" belongs to the second kind, since a
// colon with nothing after it is not taken as deck 0, while "PJX" has no colon and fails as a
// card.
TEST(CardNotationTest, NamesTheProblemOfBadText) {
    struct BadCase {
        const char* text;
        const char* error;
    };
    const BadCase cases[] = {
        {"Xh", "unknown card 'Xh'"},
        {"Ax", "unknown card 'Ax'"},
        {"11h", "unknown card '11h'"},
        {"", "unknown card ''"},
        {"h", "unknown card 'h'"},
        {"Ah:2", "card 'Ah:2' has a deck other than 0 or 1"},
        {"Ah:", "card 'Ah:' has a deck other than 0 or 1"},
        {"PJ:x", "card 'PJ:x' has a deck other than 0 or 1"},
        {"PJX", "unknown card 'PJX'"},
    };
    for (const BadCase& badCase : cases) {
        SCOPED_TRACE(badCase.text);
        const CardParseResult parsed = parseCardNotation(badCase.text);
        EXPECT_FALSE(parsed);
        EXPECT_EQ(parsed.error, badCase.error);
    }
}

TEST(CardNotationTest, EveryCardOfTheShoeReadsBackAsItself) {
    PlainCardFactory factory;
    Deck deck(factory);
    deck.createDeck();
    // getCard returns null once the shoe is used up, which ends the loop. The shoe includes the
    // printed jokers of both decks, so "PJ:0" and "PJ:1" make the round trip too.
    while (Card* card = deck.getCard()) {
        const CardParseResult parsed = parseCardNotation(toNotation(*card));
        ASSERT_TRUE(parsed) << toNotation(*card);
        EXPECT_EQ(parsed.card->mSymbol, card->mSymbol);
        EXPECT_EQ(parsed.card->mFaceValue, card->mFaceValue);
        EXPECT_EQ(parsed.card->mRank, card->mRank);
        EXPECT_EQ(parsed.card->mValue, card->mValue);
        EXPECT_EQ(parsed.card->mDeck, card->mDeck);
    }
}

}  // namespace
}  // namespace velmora
