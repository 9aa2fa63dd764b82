// The computer's draw and discard choices.
#include "rules/ComputerPolicy.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

namespace velmora {

bool ComputerPolicy::ifExists(const CardList& hand, const Card& discardCard) {
    for (const Card* card : hand) {
        if (card->mFaceValue == discardCard.mFaceValue && card->mSymbol == discardCard.mSymbol) {
            return true;
        }
    }
    return false;
}

bool ComputerPolicy::isDiscardCardUseful(const CardList& hand, Card* discardCard) const {
    if (discardCard == nullptr || isJoker(*discardCard) || ifExists(hand, *discardCard)) {
        return false;
    }
    CardList cards = hand;
    cards.push_back(discardCard);
    stableSort(cards, ValueSorter{});
    mRummy.getAllSequences(cards);
    mRummy.getSets(cards);
    return !cards.contains(discardCard);
}

// The finder leaves its leftovers by suit (hearts, spades, diamonds, clubs) and within a
// suit by face value, unplaced jokers last; the last one goes. A fully melded hand gives up
// the first card of its first set.
Card* ComputerPolicy::chooseDiscardCard(const CardList& hand) const {
    CardList cards = hand;
    mRummy.getMelds(cards);
    if (!cards.empty()) {
        return cards.back();
    }
    CardList fresh = hand;
    const MeldList sets = mRummy.getSetMelds(fresh);
    if (!sets.empty() && sets.front().getCardCount() > 0) {
        return sets.front().mCards.front();
    }
    return chooseLastResortDiscard(hand);
}

// Reached by a hand the finder covers with runs only (no set) that still is no valid show:
// the seat must put a card down or the game stalls. It keeps what is hardest to rebuild,
// its pure runs and its jokers, and gives up the card that costs the most points.
Card* ComputerPolicy::chooseLastResortDiscard(const CardList& hand) const {
    CardList cards = hand;
    MeldList melds = mRummy.getMelds(cards);
    CardList inPureRuns;
    for (Meld& meld : melds) {
        Meld sorted = meld;
        if (meld.getCardCount() >= 3 && Rummy::isPureSequence(sorted)) {
            inPureRuns.append(meld.mCards);
        }
    }
    Card* chosen = nullptr;
    for (const bool outsidePureRunsOnly : {true, false}) {
        for (Card* card : hand) {
            if (isJoker(*card) || (outsidePureRunsOnly && inPureRuns.contains(card))) {
                continue;
            }
            if (chosen == nullptr || card->mValue > chosen->mValue) {
                chosen = card;
            }
        }
        if (chosen != nullptr) {
            return chosen;
        }
    }
    return hand.empty() ? nullptr : hand.back();
}

}  // namespace velmora
