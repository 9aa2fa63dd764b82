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
    // The card of the hand to put down; null only for an empty hand. The seat maps it to
    // its object.
    Card* chooseDiscardCard(const CardList& hand) const;
    // When the finder leaves no leftover and no set: the highest-value card that is neither
    // a joker nor in a pure run of three or more (the first such card in hand order on a
    // tie); failing that the highest-value card that is no joker; failing that the last card.
    Card* chooseLastResortDiscard(const CardList& hand) const;

private:
    Rummy mRummy;
};

}  // namespace velmora
