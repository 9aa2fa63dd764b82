// The table's joker card, handed to every seat and meld finder of that table. A table owns
// one; the cards of its shoe are jokers or not by the face value of that one card.
#pragma once

#include "cards/Card.h"

namespace velmora {

class JokerContext {
public:
    JokerContext() = default;
    explicit JokerContext(const Card* jokerCard) : mJokerCard(jokerCard) {}

    // Null before the deal has turned the joker card up: then only printed jokers count.
    const Card* mJokerCard = nullptr;

    // A wild joker (face value of the joker card, every suit and deck) or a printed joker.
    bool isJoker(const Card& card) const {
        return (mJokerCard != nullptr && card.mFaceValue == mJokerCard->mFaceValue) ||
               card.mFaceValue == PRINTED_JOKER_VALUE;
    }
};

}  // namespace velmora
