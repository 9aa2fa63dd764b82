// The table's meld lists in the form table messages carry them (a single card: wireCardOf
// and cardIdOf in net/WireCards.h, the one conversion between the wire and the shoe).
#pragma once

#include "cards/Card.h"
#include "net/WireCards.h"
#include "rules/Meld.h"

namespace velmora {

WireMelds wireMeldsOf(const MeldList& melds);

} // namespace velmora
