// A group of cards: a run, a set, a beginning of one, or one of the player's groups on the
// table. A meld owns its lists (copies are independent); the cards belong to the table.
#pragma once

#include "cards/CardList.h"
#include "cards/FixedVector.h"
#include "cards/JokerContext.h"

#include <cstddef>
#include <string>

namespace velmora {

class Meld {
public:
    Meld() = default;
    explicit Meld(const CardList& cards) : mCards(cards) {}

    CardList mCards;
    // The on-screen objects of a group, filled only where the table builds a meld from the
    // player's groups.
    CardList mCardObjects;

    // Appends card unless the meld holds a card of the same face value, suit and deck.
    void addCard(Card* card) {
        for (const Card* held : mCards) {
            if (held->mFaceValue == card->mFaceValue && held->mSymbol == card->mSymbol &&
                held->mDeck == card->mDeck) {
                return;
            }
        }
        mCards.push_back(card);
    }
    // Appends all of them, without the duplicate test.
    void addCardList(const CardList& cards);
    void clear() { mCards.clear(); }
    // Removes the first card that Card::compare finds equal to cardToRem.
    void removeCard(const Card* cardToRem);
    Card* getLastCard() const { return mCards.back(); }
    // By face value, ascending.
    void sort();
    std::size_t getCardCount() const { return mCards.size(); }
    // The points of the cards that are not jokers; a joker here is a card of value -5 or
    // of the joker card's face value.
    int getCardSum(const JokerContext& jokers) const;
    // "S5 S6 S7 ", for logs.
    std::string toString() const;
    void addGameObject(Card* go) { mCardObjects.push_back(go); }
};

// At most sixteen cards make at most eight melds of two or more, and the runs found by rank
// and by face value at most ten; sixteen leaves room.
using MeldList = FixedVector<Meld, 16>;

// By card sum, descending: the meld worth more first.
class MeldSumComparer {
public:
    explicit MeldSumComparer(const JokerContext& jokers) : mJokers(&jokers) {}

    int compare(const Meld& first, const Meld& second) const {
        return second.getCardSum(*mJokers) - first.getCardSum(*mJokers);
    }
    bool operator()(const Meld& first, const Meld& second) const {
        return compare(first, second) < 0;
    }

private:
    const JokerContext* mJokers;
};

// The cards of all melds of the list.
std::size_t countCards(const MeldList& melds);

}  // namespace velmora
