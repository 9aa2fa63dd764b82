// The table's cards and meld lists in the form table messages carry them.
#pragma once

#include "cards/Card.h"
#include "net/WireCards.h"
#include "rules/Meld.h"

namespace velmora {

WireCard wireOf(const Card& card);

WireMelds wireMeldsOf(const MeldList& melds);

} // namespace velmora
