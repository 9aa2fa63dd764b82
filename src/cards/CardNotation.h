// The project's text form of a card outside the game's own display (command lines, traces,
// test fixtures, logs): rank A 2 .. 10 J Q K, suit c d s h, printed joker PJ, deck after a
// colon ("Ah:0", "10s:1", "PJ:1"). Input may leave the deck out (deck 0) and is
// case-insensitive; output always carries the deck.
#pragma once

#include "cards/Card.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Either a card or a one-line reason naming the problem.
struct CardParseResult {
    std::optional<Card> card;
    std::string error;

    explicit operator bool() const { return card.has_value(); }
};

CardParseResult parseCardNotation(std::string_view text);

std::string toNotation(const Card& card);

}  // namespace velmora
