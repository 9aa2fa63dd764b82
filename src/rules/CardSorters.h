// The card orderings of the rules. compare() gives negative, zero or positive, with the
// element that sorts first being the smaller; the call operator is the matching "less"
// for stableSort.
#pragma once

#include "cards/Card.h"

namespace velmora {

// By rank, descending: Ace (14) first, King, Queen ... Two, printed jokers (-5) last.
struct RankSorter {
    static int compare(const Card& first, const Card& second) { return second.mRank - first.mRank; }
    bool operator()(const Card* first, const Card* second) const {
        return compare(*first, *second) < 0;
    }
};

// By face value, ascending: printed jokers (-5) first, Ace (1), Two ... King.
struct ValueSorter {
    static int compare(const Card& first, const Card& second) {
        return first.mFaceValue - second.mFaceValue;
    }
    bool operator()(const Card* first, const Card* second) const {
        return compare(*first, *second) < 0;
    }
};

// By suit, descending: None, Heart, Spade, Diamond, Club.
struct SymbolSort {
    static int compare(const Card& first, const Card& second) {
        return static_cast<int>(second.mSymbol) - static_cast<int>(first.mSymbol);
    }
    bool operator()(const Card* first, const Card* second) const {
        return compare(*first, *second) < 0;
    }
};

}  // namespace velmora
