// Sets, pairs, beginnings of runs, and filling melds with jokers.
#include "rules/Rummy.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

#include <algorithm>

namespace velmora {

// The candidate collects cards of its rank in a suit other than that of its last card, so
// one that picked up both decks' copies of a suit fails the set test and is dropped whole.
MeldList Rummy::findSameRank(CardList& cards, bool fullSets) const {
    MeldList groups;
    for (std::size_t start = 0; start < cards.size(); ++start) {
        Meld candidate;
        candidate.addCard(cards[start]);
        if (fullSets) {
            stableSort(cards, SymbolSort{});
        }
        for (Card* card : cards) {
            if (isSet(card, candidate.getLastCard())) {
                candidate.addCard(card);
            }
        }
        candidate.sort();
        const std::size_t minimum = fullSets ? 3 : 2;
        if (candidate.getCardCount() >= minimum && isValidSet(candidate, fullSets ? 2 : 1)) {
            for (Card* card : candidate.mCards) {
                cards.remove(card);
            }
            groups.push_back(candidate);
        }
    }
    return groups;
}

MeldList Rummy::getSets(CardList& cards) const {
    return findSameRank(cards, true);
}

MeldList Rummy::getHalfSets(CardList& cards) const {
    return findSameRank(cards, false);
}

// A candidate may take one card across a gap of one; it is kept sorted by face value, so
// the next card is judged against its highest card.
MeldList Rummy::getHalfSequences(CardList& cards) const {
    MeldList halfSequences;
    for (std::size_t start = 0; start < cards.size(); ++start) {
        Meld candidate;
        candidate.addCard(cards[start]);
        bool gapTaken = false;
        for (std::size_t next = 0; next < cards.size(); ++next) {
            if (next == start || !isHalfSequence(candidate.getLastCard(), cards[next])) {
                continue;
            }
            if (getRankDifference(*candidate.getLastCard(), *cards[next]) == 2) {
                if (!gapTaken) {
                    candidate.addCard(cards[next]);
                }
                gapTaken = true;
            } else {
                candidate.addCard(cards[next]);
            }
            candidate.sort();
        }
        if (candidate.getCardCount() >= 2) {
            for (Card* card : candidate.mCards) {
                cards.remove(card);
            }
            halfSequences.push_back(candidate);
        }
    }
    return halfSequences;
}

void Rummy::makeMeldWithJokers(MeldList& halfSeqs, CardList& jokers) const {
    const std::size_t placed = std::min(halfSeqs.size(), jokers.size());
    stableSort(halfSeqs, MeldSumComparer(*mJokers));
    for (std::size_t index = 0; index < placed; ++index) {
        halfSeqs[index].addCard(jokers[index]);
    }
    for (std::size_t index = 0; index < placed; ++index) {
        jokers.erase(0);
    }
}

}  // namespace velmora
