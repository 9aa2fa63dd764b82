// The computer's choices in a turn: whether to take the open card, and which card to put
// down. No memory and no randomness: the same hand and open card give the same choice.
#pragma once

#include "cards/CardList.h"
#include "cards/JokerContext.h"
#include "rules/Rummy.h"

namespace velmora {

class ComputerPolicy {
public:
    explicit ComputerPolicy(const JokerContext& jokers) : mRummy(jokers) {}

    bool isJoker(const Card& card) const { return mRummy.jokers().isJoker(card); }
    // Some card of the hand has the face value and suit of discardCard (either deck).
    static bool ifExists(const CardList& hand, const Card& discardCard);
    // Taken only when it completes a pure run or a set of three or four with the hand.
    bool isDiscardCardUseful(const CardList& hand, Card* discardCard) const;
    // The card of the hand to put down, or null when none; the seat maps it to its object.
    Card* chooseDiscardCard(const CardList& hand) const;

private:
    Rummy mRummy;
};

}  // namespace velmora
