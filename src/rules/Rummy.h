// The meld finder: cuts a hand of cards into pure runs (Ace high or low), sets, two-card
// beginnings of runs and sets, and places the jokers into the most valuable incomplete
// melds. It is greedy: each step takes the cards it uses out of the working list before the
// next step looks at it, so the order of the steps and of the scans decides the result.
//
// Operations change the list they are given (they sort it and take out the cards they
// use); callers pass copies where they need a list unchanged. Removal is by card object.
#pragma once

#include "cards/CardList.h"
#include "cards/JokerContext.h"
#include "rules/Meld.h"

#include <cstdlib>

namespace velmora {

class Rummy {
public:
    explicit Rummy(const JokerContext& jokers) : mJokers(&jokers) {}

    static constexpr int JOKER_VALUE = PRINTED_JOKER_VALUE;

    // Working copy left by sort() until its next call.
    CardList mCards;

    // Card relations; inline, since the scans call them for every pair of cards.
    static int getRankDifference(const Card& first, const Card& second) {
        return std::abs(first.mRank - second.mRank);
    }
    static int getValueDifference(const Card& first, const Card& second) {
        return std::abs(first.mValue - second.mValue);
    }
    static int getFaceValueDifference(const Card& first, const Card& second) {
        return std::abs(first.mFaceValue - second.mFaceValue);
    }
    // Next in a run: same suit, neighbours by rank (King, Ace) or by face value (Ace, Two).
    static bool isSequence(const Card* nextCard, const Card* card) {
        return nextCard->mSymbol == card->mSymbol &&
               (getRankDifference(*nextCard, *card) == 1 ||
                (getValueDifference(*nextCard, *card) != 1 &&
                 getFaceValueDifference(*nextCard, *card) == 1));
    }
    // Near in a run: same suit, at most one card missing between them.
    static bool isHalfSequence(const Card* nextCard, const Card* card) {
        if (nextCard == nullptr || card == nullptr || nextCard->mSymbol != card->mSymbol) {
            return false;
        }
        const int rankDifference = getRankDifference(*nextCard, *card);
        const int faceDifference = getFaceValueDifference(*nextCard, *card);
        return rankDifference == 1 || rankDifference == 2 ||
               (getValueDifference(*nextCard, *card) != 1 &&
                (faceDifference == 1 || faceDifference == 2));
    }
    // Same face value, other suit.
    static bool isSet(const Card* card, const Card* other) {
        return other != nullptr && card->mSymbol != other->mSymbol &&
               card->mFaceValue == other->mFaceValue;
    }

    // Meld tests; both sort the meld's own list.
    // The strict run test: one suit, consecutive with the Ace above the King or below the
    // Two, never both. Jokers are plain cards here.
    static bool isPureSequence(Meld& meld);
    // More than cardCount cards of one rank in distinct suits.
    static bool isValidSet(Meld& meld, int cardCount);
    // A run that holds an Ace and a court card keeps only its high end.
    static void makeProperSequence(Meld& meld);

    // The steps of the finder.
    CardList getJokers(CardList& cards) const;
    MeldList getPureSequences(CardList& cards) const;
    MeldList getSequences(CardList& cards) const;
    // -1 nothing shared, 0 the same run twice, 1 meld2 is worth more (shared cards taken
    // out of meld1), 2 meld1 is worth more (taken out of meld2). With equal sums and
    // different lengths the longer run counts as worth more.
    int compareMelds(Meld& meld1, Meld& meld2) const;
    MeldList optimizeSequences(MeldList& rankSequences, MeldList& valueSequences,
                               const CardList& allCards) const;
    MeldList getAllSequences(CardList& cards) const;
    MeldList getSets(CardList& cards) const;
    MeldList getHalfSets(CardList& cards) const;
    MeldList getHalfSequences(CardList& cards) const;
    void makeMeldWithJokers(MeldList& halfSeqs, CardList& jokers) const;

    // The melds of a hand; cards is left holding the leftovers.
    MeldList getMelds(CardList& cards) const;
    // Sets, and two or more half-sets filled with jokers; unplaced jokers are dropped.
    MeldList getSetMelds(CardList& cards) const;
    // Runs and beginnings of runs filled with jokers.
    MeldList getSequenceMelds(CardList& cards) const;
    // The hand grouped meld by meld; cards is replaced by that order.
    CardList& sort(CardList& cards);

    const JokerContext& jokers() const { return *mJokers; }

private:
    template <typename Order>
    MeldList findRuns(CardList& cards, const Order& order) const;
    MeldList findSameRank(CardList& cards, bool fullSets) const;

    const JokerContext* mJokers;
};

// Appends every card of every meld, meld by meld.
void appendCards(CardList& cards, const MeldList& melds);
// Takes every card of every meld out of cards (by object).
void removeCards(CardList& cards, const MeldList& melds);

}  // namespace velmora
