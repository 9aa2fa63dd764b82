// A card's identity as one value: its position 0..105 in the shoe's creation order (per
// deck the clubs, spades, hearts and diamonds from Two to Ace, then that deck's printed
// joker). The fields of Card (suit, face value, rank, points, deck) derive from it, so a
// card travels and is compared as this one small value.
#pragma once

#include "cards/Card.h"

#include <compare>

namespace velmora {

inline constexpr int NUM_OF_DECKS = 2;
inline constexpr int CARDS_PER_DECK = 53; // 52 and a printed joker
inline constexpr int SHOE_SIZE = NUM_OF_DECKS * CARDS_PER_DECK;

struct CardId {
    int mIndex = -1;

    bool valid() const { return mIndex >= 0 && mIndex < SHOE_SIZE; }
    auto operator<=>(const CardId&) const = default;
};

// The identity of a card by its suit, face card and deck (so a printed joker turned up as
// the joker card keeps its id); an invalid id for a card without an identity.
CardId cardIdOf(const Card& card);
// A card with the identity of the id (fields as setCardIdentity writes them).
Card cardOf(CardId id);

}  // namespace velmora
