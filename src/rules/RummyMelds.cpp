// The finder's whole passes over a hand: its melds, its set melds, its run melds, and the
// meld-aware order of the hand.
#include "rules/Rummy.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

namespace velmora {

namespace {

// Two-card melds of a fully melded hand go back to the leftovers, each card put at the
// front in the meld's order.
void dissolveShortMelds(MeldList& melds, CardList& cards) {
    std::size_t index = 0;
    while (index < melds.size()) {
        if (melds[index].getCardCount() >= 3) {
            ++index;
            continue;
        }
        for (Card* card : melds[index].mCards) {
            cards.insert(0, card);
        }
        melds.erase(index);
    }
}

}  // namespace

MeldList Rummy::getMelds(CardList& cards) const {
    MeldList seqs = getAllSequences(cards);
    MeldList sets = getSets(cards);
    CardList jokers = getJokers(cards);
    MeldList halfSeqs = getHalfSequences(cards);
    if (!jokers.empty()) {
        makeMeldWithJokers(halfSeqs, jokers);
    }
    MeldList halfSets = getHalfSets(cards);
    if (!jokers.empty()) {
        if (!halfSets.empty()) {
            makeMeldWithJokers(halfSets, jokers);
        }
        if (!jokers.empty() && !sets.empty()) {
            makeMeldWithJokers(sets, jokers);
        }
        // The first run found never receives a joker.
        if (!jokers.empty() && seqs.size() >= 2) {
            const Meld first = seqs.front();
            seqs.erase(0);
            makeMeldWithJokers(seqs, jokers);
            seqs.push_back(first);
        }
        cards.append(jokers);
    }
    if (cards.empty()) {
        dissolveShortMelds(halfSeqs, cards);
        dissolveShortMelds(halfSets, cards);
        stableSort(cards, ValueSorter{});
    }
    MeldList melds = seqs;
    melds.append(sets);
    melds.append(halfSeqs);
    melds.append(halfSets);
    return melds;
}

MeldList Rummy::getSetMelds(CardList& cards) const {
    MeldList sets = getSets(cards);
    CardList jokers = getJokers(cards);
    MeldList halfSets = getHalfSets(cards);
    if (!jokers.empty()) {
        makeMeldWithJokers(halfSets, jokers);
    }
    if (halfSets.size() >= 2) {
        sets.append(halfSets);
    }
    return sets;
}

MeldList Rummy::getSequenceMelds(CardList& cards) const {
    stableSort(cards, RankSorter{});
    MeldList seqs = getAllSequences(cards);
    CardList jokers = getJokers(cards);
    MeldList halfSeqs = getHalfSequences(cards);
    if (!jokers.empty()) {
        makeMeldWithJokers(halfSeqs, jokers);
    }
    seqs.append(halfSeqs);
    return seqs;
}

CardList& Rummy::sort(CardList& cards) {
    stableSort(cards, ValueSorter{});
    mCards = cards;
    const MeldList seqs = getAllSequences(mCards);
    const MeldList sets = getSets(mCards);
    CardList jokers = getJokers(mCards);
    MeldList halfSeqs = getHalfSequences(mCards);
    if (!jokers.empty()) {
        makeMeldWithJokers(halfSeqs, jokers);
    }
    MeldList halfSets = getHalfSets(mCards);
    if (jokers.size() > halfSeqs.size()) {
        makeMeldWithJokers(halfSets, jokers);
    }
    cards.clear();
    appendCards(cards, seqs);
    appendCards(cards, sets);
    appendCards(cards, halfSeqs);
    appendCards(cards, halfSets);
    // The set search left the leftovers in suit order; they follow the melds by face value.
    CardList leftovers = mCards;
    stableSort(leftovers, ValueSorter{});
    cards.append(leftovers);
    cards.append(jokers);
    return cards;
}

}  // namespace velmora
