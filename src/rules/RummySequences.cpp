// Finding the pure runs of a hand: one scan in rank order (Ace high), one in face-value
// order (Ace low), and the reconciliation of the runs both scans found.
#include "rules/Rummy.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

namespace velmora {

namespace {

bool sameFaceAndSuit(const Card* first, const Card* second) {
    return first->mFaceValue == second->mFaceValue && first->mSymbol == second->mSymbol;
}

bool holdsFaceAndSuit(const Meld& meld, const Card* card) {
    for (const Card* held : meld.mCards) {
        if (sameFaceAndSuit(held, card)) {
            return true;
        }
    }
    return false;
}

// Takes out of loser every card whose face value and suit the other meld also holds.
void removeShared(Meld& loser, const Meld& other) {
    CardList kept;
    for (Card* card : loser.mCards) {
        if (!holdsFaceAndSuit(other, card)) {
            kept.push_back(card);
        }
    }
    loser.mCards = kept;
}

}  // namespace

// The scan goes on at position i+1 of the shortened list after a run is taken out.
template <typename Order>
MeldList Rummy::findRuns(CardList& cards, const Order& order) const {
    MeldList runs;
    if (cards.empty()) {
        return runs;
    }
    stableSort(cards, order);
    for (std::size_t start = 0; start < cards.size(); ++start) {
        Meld candidate;
        candidate.addCard(cards[start]);
        for (std::size_t next = 0; next < cards.size(); ++next) {
            if (next != start && isSequence(candidate.getLastCard(), cards[next])) {
                candidate.addCard(cards[next]);
            }
        }
        if (candidate.getCardCount() >= 3) {
            makeProperSequence(candidate);
        }
        if (candidate.getCardCount() >= 3 && isPureSequence(candidate)) {
            for (Card* card : candidate.mCards) {
                cards.remove(card);
            }
            runs.push_back(candidate);
        }
    }
    return runs;
}

MeldList Rummy::getPureSequences(CardList& cards) const {
    return findRuns(cards, RankSorter{});
}

MeldList Rummy::getSequences(CardList& cards) const {
    return findRuns(cards, ValueSorter{});
}

int Rummy::compareMelds(Meld& meld1, Meld& meld2) const {
    bool shared = false;
    for (const Card* card : meld1.mCards) {
        shared = shared || holdsFaceAndSuit(meld2, card);
    }
    if (!shared) {
        return -1;
    }
    const int sum1 = meld1.getCardSum(*mJokers);
    const int sum2 = meld2.getCardSum(*mJokers);
    const std::size_t count1 = meld1.getCardCount();
    const std::size_t count2 = meld2.getCardCount();
    if (sum1 == sum2 && count1 == count2) {
        return 0;
    }
    // With equal sums the longer run wins, so that no card stays in both runs.
    const bool firstWins = sum1 > sum2 || (sum1 == sum2 && count1 > count2);
    if (firstWins) {
        removeShared(meld2, meld1);
        return 2;
    }
    removeShared(meld1, meld2);
    return 1;
}

// A run dropped from the result is still compared with the later runs of the other list,
// and a trimmed run stays in the result as trimmed.
MeldList Rummy::optimizeSequences(MeldList& rankSequences, MeldList& valueSequences,
                                  const CardList& allCards) const {
    (void)allCards;
    bool keepRank[MeldList::capacity()];
    bool keepValue[MeldList::capacity()];
    for (std::size_t index = 0; index < MeldList::capacity(); ++index) {
        keepRank[index] = true;
        keepValue[index] = true;
    }
    for (std::size_t rankIndex = 0; rankIndex < rankSequences.size(); ++rankIndex) {
        Meld& rankRun = rankSequences[rankIndex];
        for (std::size_t valueIndex = 0; valueIndex < valueSequences.size(); ++valueIndex) {
            Meld& valueRun = valueSequences[valueIndex];
            switch (compareMelds(rankRun, valueRun)) {
            case 0:
                keepValue[valueIndex] = false;
                break;
            case 1:
                makeProperSequence(rankRun);
                if (rankRun.getCardCount() <= 2) {
                    keepRank[rankIndex] = false;
                }
                break;
            case 2:
                makeProperSequence(valueRun);
                if (valueRun.getCardCount() <= 2) {
                    keepValue[valueIndex] = false;
                }
                break;
            default:
                break;
            }
        }
    }
    MeldList result;
    for (std::size_t index = 0; index < rankSequences.size(); ++index) {
        if (keepRank[index]) {
            result.push_back(rankSequences[index]);
        }
    }
    for (std::size_t index = 0; index < valueSequences.size(); ++index) {
        if (keepValue[index]) {
            result.push_back(valueSequences[index]);
        }
    }
    return result;
}

MeldList Rummy::getAllSequences(CardList& cards) const {
    stableSort(cards, ValueSorter{});
    CardList byRank = cards;
    CardList byValue = cards;
    MeldList rankSequences = getPureSequences(byRank);
    MeldList valueSequences = getSequences(byValue);
    MeldList result = optimizeSequences(rankSequences, valueSequences, cards);
    removeCards(cards, result);
    return result;
}

}  // namespace velmora
