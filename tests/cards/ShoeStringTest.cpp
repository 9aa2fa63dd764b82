// Reading and writing the shoe's card strings.
#include "cards/ShoeString.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Several spellings lead to one identity. An Ace may be written a, 1 or 14 and ends up with face
// value 1 and rank 14 each time; a printed joker may be written with 0 or -5. Letters and numbers
// are both accepted for court cards.
TEST(ShoeStringTest, ReadsEveryFormOfACard) {
    struct ReadCase {
        const char* text;
        CardSymbols symbol;
        int faceValue;
        int rank;
        int value;
        int deck;
        FaceCards face;
    };
    const ReadCase cases[] = {
        {"a,h, 0", CardSymbols::Heart, 1, 14, 10, 0, FaceCards::Ace},
        {"1,h, 0", CardSymbols::Heart, 1, 14, 10, 0, FaceCards::Ace},
        {"14,h, 0", CardSymbols::Heart, 1, 14, 10, 0, FaceCards::Ace},
        {"0,0,1", CardSymbols::None, -5, -5, -5, 1, FaceCards::None},
        {"-5,n, 1", CardSymbols::None, -5, -5, -5, 1, FaceCards::None},
        {"10,s, 1", CardSymbols::Spade, 10, 10, 10, 1, FaceCards::Ten},
        {"j,d, 0", CardSymbols::Diamond, 11, 11, 10, 0, FaceCards::Jack},
        {"12,c, 1", CardSymbols::Club, 12, 12, 10, 1, FaceCards::Queen},
        {"k,s, 0", CardSymbols::Spade, 13, 13, 10, 0, FaceCards::King},
        {"2,c, 0", CardSymbols::Club, 2, 2, 2, 0, FaceCards::Two},
        // A deck that does not parse reads as 0.
        {"7,d, x", CardSymbols::Diamond, 7, 7, 7, 0, FaceCards::Seven},
        {"7,d", CardSymbols::Diamond, 7, 7, 7, 0, FaceCards::Seven},
    };
    for (const ReadCase& readCase : cases) {
        SCOPED_TRACE(readCase.text);
        // A fresh card for each row, so that no field can pass by keeping its value from the row
        // before.
        Card card;
        ASSERT_TRUE(readCardString(card, readCase.text));
        EXPECT_EQ(card.mSymbol, readCase.symbol);
        EXPECT_EQ(card.mFaceValue, readCase.faceValue);
        EXPECT_EQ(card.mRank, readCase.rank);
        EXPECT_EQ(card.mValue, readCase.value);
        EXPECT_EQ(card.mDeck, readCase.deck);
        EXPECT_EQ(card.mFaceCard, readCase.face);
    }
}

// The face must be a known letter or a whole number in range: 15 is one above the highest Ace
// spelling, and 1.5 is not whole. "11h" is card notation without the commas this form needs. A
// refused text leaves the face value of a new card at 0.
TEST(ShoeStringTest, RefusesWhatIsNoCardString) {
    for (const char* text : {"x,h, 0", "", "11h", "15,h, 0", "1.5,h, 0"}) {
        SCOPED_TRACE(text);
        Card card;
        EXPECT_FALSE(readCardString(card, text));
        EXPECT_EQ(card.mFaceValue, 0);
    }
}

// Writing picks one spelling whatever was read: 14 comes back as a, 12 as q, and the joker as
// "0,0,0" without the space that ordinary cards have before the deck. The same card object is
// reused, so each read must also replace the suit and deck left by the last.
TEST(ShoeStringTest, WritesTheShoeForm) {
    Card card;
    ASSERT_TRUE(readCardString(card, "14,h, 1"));
    EXPECT_EQ(toShoeString(card), "a,h, 1");
    ASSERT_TRUE(readCardString(card, "-5,n, 0"));
    EXPECT_EQ(toShoeString(card), "0,0,0");
    ASSERT_TRUE(readCardString(card, "12,d, 0"));
    EXPECT_EQ(toShoeString(card), "q,d, 0");
}

}  // namespace
}  // namespace velmora
