// Hands dealt from a shoe shuffled by a seeded stream, so property tests see the same hands
// every run.
#pragma once

#include "cards/CardFactory.h"
#include "cards/CardList.h"
#include "cards/Deck.h"
#include "cards/JokerContext.h"

#include <random>

namespace velmora::testing {

// One dealt hand with the table's joker card, from a shoe shuffled by a seeded stream.
class Dealer {
public:
    explicit Dealer(unsigned seed)
        : mRandom(seed), mDeck(mFactory) {}

    void deal(std::size_t handSize) {
        mFactory.clear();
        mDeck.createDeck();
        mDeck.updateDeck(Deck::shuffleIndices(mDeck.mDeck, [this](int low, int high) {
            return std::uniform_int_distribution<int>(low, high - 1)(mRandom);
        }));
        mHand.clear();
        for (std::size_t dealt = 0; dealt < handSize; ++dealt) {
            mHand.push_back(mDeck.getCard());
        }
        Card* jokerCard = mDeck.getCard();
        turnUpJokerCard(*jokerCard);
        mJokers.mJokerCard = jokerCard;
    }

    const CardList& hand() const { return mHand; }
    const JokerContext& jokers() const { return mJokers; }

private:
    std::mt19937 mRandom;
    PlainCardFactory mFactory;
    Deck mDeck;
    CardList mHand;
    JokerContext mJokers;
};

}  // namespace velmora::testing
