// One card: its identity (suit, face value, rank, point value, deck) and its place in the
// groups of a hand; how it shows on the table belongs to the table's card holder. Lists
// of cards hold Card pointers that do not own; a card is the same card as another only
// when it is the very same object, except in the comparisons below, each of which says
// which fields it compares.
#pragma once

#include "cards/CardSymbols.h"

#include <string>

namespace velmora {

class JokerContext;

// Face value, rank and value of a printed joker; also the rule engine's joker value.
inline constexpr int PRINTED_JOKER_VALUE = -5;

class Card {
public:
    // Identity. mFaceValue: Ace 1, Two to King 2 to 13, printed joker -5 (used for low-Ace
    // order and every "same card" test). mRank: Two to King 2 to 13, Ace 14, printed joker
    // -5 (high-Ace order). mValue: the points; court cards and Ace 10, printed joker -5.
    CardSymbols mSymbol = CardSymbols::None;
    FaceCards mFaceCard = FaceCards::None;
    int mDeck = 0;
    int mValue = 0;
    int mFaceValue = 0;
    int mRank = 0;

    // The card's group in its hand (see Player::mGroupedCards): -1 not grouped, 0 just
    // placed in a group, 1 and up a group of the hand.
    int mGroupId = -1;

    // other present and equal face value, suit and value; the deck is ignored.
    bool compare(const Card* other) const;
    // Face value equal to the table's joker card, or a printed joker.
    bool isJoker(const JokerContext& jokers) const;
    bool isPrintedJoker() const { return mSymbol == CardSymbols::None; }
    // The card label: "H1, 0", "S13, 1", "N-5, 0".
    std::string toString() const;
};

// Gives a card the identity of a rank and suit of one deck; FaceCards::None makes it a
// printed joker (whose suit is CardSymbols::None).
void setCardIdentity(Card& card, FaceCards face, CardSymbols symbol, int deck);

// The card turned up as the table's joker card: a printed joker turned up takes face value
// and value 2 (rank, suit and picture stay), so that every Two becomes wild.
void turnUpJokerCard(Card& card);

}  // namespace velmora
