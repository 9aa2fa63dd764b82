// The run and set tests, the Ace trimming and the joker pick of the finder.
#include "rules/Rummy.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

namespace velmora {

// Tries the run by rank first, then by face value. Q K A passes the first; A 2 3 breaks there at
// the Ace and passes the second. K A 2 fails both, since each order leaves a gap between the Two
// and the King.
bool Rummy::isPureSequence(Meld& meld) {
    CardList& cards = meld.mCards;
    if (cards.size() > 2) {
        meld.sort();
        stableSort(cards, RankSorter{});
        for (const Card* card : cards) {
            if (card->mSymbol != cards.front()->mSymbol) {
                return false;
            }
        }
        std::size_t next = 1;
        // Two cards of equal rank differ by 0, so a duplicate ends the walk just as a gap does.
        while (next < cards.size() && getRankDifference(*cards[next - 1], *cards[next]) == 1) {
            ++next;
        }
        if (next == cards.size()) {
            return true;
        }
    }
    // Ace low: consecutive by face value.
    meld.sort();
    // The loop below would accept an empty or single-card list without comparing anything.
    if (cards.size() < 2) {
        return false;
    }
    for (std::size_t next = 1; next < cards.size(); ++next) {
        if (getFaceValueDifference(*cards[next - 1], *cards[next]) != 1) {
            return false;
        }
    }
    return true;
}

bool Rummy::isValidSet(Meld& meld, int cardCount) {
    CardList& cards = meld.mCards;
    if (static_cast<int>(cards.size()) <= cardCount) {
        return false;
    }
    meld.sort();
    stableSort(cards, SymbolSort{});
    // A cardCount of 0 lets a single card past the first test, and the loop would then accept it
    // unchecked.
    if (cards.size() < 2) {
        return false;
    }
    // Sorted by suit, distinct neighbours mean distinct suits throughout.
    for (std::size_t next = 1; next < cards.size(); ++next) {
        if (cards[next - 1]->mRank != cards[next]->mRank ||
            cards[next - 1]->mSymbol == cards[next]->mSymbol) {
            return false;
        }
    }
    return true;
}

void Rummy::makeProperSequence(Meld& meld) {
    CardList& cards = meld.mCards;
    bool hasAce = false;
    bool hasCourtCard = false;
    for (const Card* card : cards) {
        hasAce = hasAce || card->mFaceValue == 1;
        // The Ace also ranks above 10, so it is excluded here; otherwise A 2 3 would count as
        // holding a court card and be cut down to the Ace alone.
        hasCourtCard = hasCourtCard || (card->mRank > 10 && card->mFaceValue != 1);
    }
    if (!hasAce || !hasCourtCard) {
        return;
    }
    // Cards are kept in their present order: A 2 3 Q K becomes A Q K.
    CardList kept;
    for (Card* card : cards) {
        if (card->mRank > 10) {
            kept.push_back(card);
        }
    }
    cards = kept;
}

CardList Rummy::getJokers(CardList& cards) const {
    const Card* jokerCard = mJokers->mJokerCard;
    CardList wild;
    CardList printed;
    for (Card* card : cards) {
        // A card matching both tests is listed once, as wild. Wild jokers come before printed ones
        // in the result, each kind in hand order.
        if (jokerCard != nullptr && card->mFaceValue == jokerCard->mFaceValue) {
            wild.push_back(card);
        } else if (card->mFaceValue == PRINTED_JOKER_VALUE) {
            printed.push_back(card);
        }
    }
    wild.append(printed);
    // Removal waits until the scan is over, because taking cards out during it would disturb the
    // iteration.
    for (Card* joker : wild) {
        cards.remove(joker);
    }
    return wild;
}

void appendCards(CardList& cards, const MeldList& melds) {
    for (const Meld& meld : melds) {
        cards.append(meld.mCards);
    }
}

void removeCards(CardList& cards, const MeldList& melds) {
    for (const Meld& meld : melds) {
        // Removal is by object, so an equal card from another deck stays in the list.
        for (Card* card : meld.mCards) {
            cards.remove(card);
        }
    }
}

}  // namespace velmora
