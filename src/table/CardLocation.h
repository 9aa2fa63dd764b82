// Where a card lies on the table, written into its holder's location flags in one step, so
// every place a card reaches leaves the same flags behind.
#pragma once

#include "table/CardHolder.h"

namespace velmora {

enum class CardLocation {
    Stock,      // face down on the stock, the next card drawn
    LocalHand,  // in the local player's hand
    OtherHand,  // in another seat's hand
    Pile,       // open on the discard pile
    JokerPlace, // the turned-up joker card
    Away,       // none of these (waiting in a rebuilt stock, closed under the pile)
};

inline void setLocation(Card& card, CardLocation where, bool draggable = false) {
    CardHolder& holder = holderOf(card);
    holder.mIsDeckCard = where == CardLocation::Stock;
    holder.mIsPlayerCard = where == CardLocation::LocalHand;
    holder.mIsDiscardCard = where == CardLocation::Pile;
    holder.mOpenCard = where == CardLocation::Pile || where == CardLocation::JokerPlace;
    holder.mIsDraggable = draggable;
}

} // namespace velmora
