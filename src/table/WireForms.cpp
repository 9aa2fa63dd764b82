/*
 * Turns each meld into one wire group, keeping card order; an empty meld still yields an empty
 * group.
 */
#include "table/WireForms.h"

namespace velmora {

WireMelds wireMeldsOf(const MeldList& melds) {
    WireMelds wire;
    for (const Meld& meld : melds) {
        WireMeld& group = wire.emplace_back();
        for (const Card* card : meld.mCards) {
            group.push_back(wireMeldCard(wireCardOf(cardIdOf(*card))));
        }
    }
    return wire;
}

} // namespace velmora
