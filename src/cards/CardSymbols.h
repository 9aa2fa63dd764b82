// Suits and ranks of the cards, with the letters the text forms use.
#pragma once

#include <cstdint>

namespace velmora {

// Diamonds and hearts are the red suits, clubs and spades the dark ones; None is the suit
// of the printed jokers.
enum class CardSymbols : std::int32_t { Club = 0, Diamond = 1, Spade = 2, Heart = 3, None = 4 };

enum class FaceCards : std::int32_t {
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
    Jack = 11,
    Queen = 12,
    King = 13,
    Ace = 14,
    None = 15
};

// 'C', 'D', 'S', 'H', 'N'.
char upperInitial(CardSymbols symbol);
// 'c', 'd', 's', 'h', 'n'.
char lowerInitial(CardSymbols symbol);

bool isRedSuit(CardSymbols symbol);

}  // namespace velmora
