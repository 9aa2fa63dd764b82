// The list type for cards in a hand, a meld or a working list of the rules.
#pragma once

#include "cards/Card.h"
#include "cards/FixedVector.h"

#include <cstddef>

namespace velmora {

// A hand holds at most fourteen cards; the computer's look at the open card adds one.
inline constexpr std::size_t CARD_LIST_CAPACITY = 16;

using CardList = FixedVector<Card*, CARD_LIST_CAPACITY>;

}  // namespace velmora
