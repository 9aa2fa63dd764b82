// Meld operations.
#include "rules/Meld.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

namespace velmora {

void Meld::addCardList(const CardList& cards) {
    mCards.append(cards);
}

// The search returns right after the erase, so no index is used on the shortened list and a second
// equal card stays in the meld. Without a match the meld is unchanged.
void Meld::removeCard(const Card* cardToRem) {
    for (std::size_t index = 0; index < mCards.size(); ++index) {
        if (mCards[index]->compare(cardToRem)) {
            mCards.erase(index);
            return;
        }
    }
}

void Meld::sort() {
    stableSort(mCards, ValueSorter{});
}

int Meld::getCardSum(const JokerContext& jokers) const {
    const Card* jokerCard = jokers.mJokerCard;
    int sum = 0;
    for (const Card* card : mCards) {
        // The null test comes first because there may be no joker card; then only the printed
        // value marks a joker. With a joker card of face value 7, sevens of every suit add
        // nothing.
        const bool joker = card->mValue == PRINTED_JOKER_VALUE ||
                           (jokerCard != nullptr && card->mFaceValue == jokerCard->mFaceValue);
        if (!joker) {
            sum += card->mValue;
        }
    }
    return sum;
}

std::string Meld::toString() const {
    std::string text;
    for (const Card* card : mCards) {
        text += upperInitial(card->mSymbol);
        text += std::to_string(card->mFaceValue);
        text += ' ';
    }
    return text;
}

// A card held by two melds counts twice.
std::size_t countCards(const MeldList& melds) {
    std::size_t count = 0;
    for (const Meld& meld : melds) {
        count += meld.getCardCount();
    }
    return count;
}

}  // namespace velmora
