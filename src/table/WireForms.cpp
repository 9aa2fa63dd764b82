/*
 * Cards become face value, symbol number and deck; melds become groups of such cards, with the
 * order of melds and cards kept.
 */
#include "table/WireForms.h"

namespace velmora {

WireCard wireOf(const Card& card) {
    return {card.mFaceValue, static_cast<int>(card.mSymbol), card.mDeck};
}

WireMelds wireMeldsOf(const MeldList& melds) {
    WireMelds wire;
    for (const Meld& meld : melds) {
        WireMeld& group = wire.emplace_back();
        for (const Card* card : meld.mCards) {
            group.push_back(wireMeldCard(wireOf(*card)));
        }
    }
    return wire;
}

} // namespace velmora
