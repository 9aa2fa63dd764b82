// The shoe's text form of a card ("a,h, 0", "10,s, 1", "0,0,1") and its reader, which also
// takes the numeric face forms the table messages produce ("14,h, 0", "-5,n, 1").
#pragma once

#include "cards/Card.h"

#include <string>
#include <string_view>

namespace velmora {

// Writes the identity read from cardType into card. False, with the card unchanged, when
// the first field is neither a face token nor a face number.
bool readCardString(Card& card, std::string_view cardType);

std::string toShoeString(const Card& card);

}  // namespace velmora
