// Where a card lies on the table, written into the card's location flags in one step, so
// every place a card reaches leaves the same flags behind.
#pragma once

#include "cards/Card.h"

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
    card.mIsDeckCard = where == CardLocation::Stock;
    card.mIsPlayerCard = where == CardLocation::LocalHand;
    card.mIsDiscardCard = where == CardLocation::Pile;
    card.mOpenCard = where == CardLocation::Pile || where == CardLocation::JokerPlace;
    card.mIsDraggable = draggable;
}

} // namespace velmora
