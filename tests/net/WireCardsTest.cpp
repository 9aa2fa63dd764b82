// The three integers of a card against the table's card identities: every card of the
// shoe goes there and back, meld cards carry the table's own value and rank, and
// integers that name no card give no identity.
#include "net/WireCards.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(WireCards, EveryCardOfTheShoeTravelsAsThreeIntegersAndComesBack) {
    std::set<std::tuple<int, int, int>> seen;
    for (int index = 0; index < SHOE_SIZE; ++index) {
        SCOPED_TRACE(index);
        const CardId id{index};
        const WireCard wire = wireCardOf(id);
        EXPECT_FALSE(whyNotShoeCard(wire).has_value());
        EXPECT_EQ(cardIdOf(wire), id);
        const Card card = cardOf(id);
        const WireMeldCard meldCard = wireMeldCard(wire);
        EXPECT_EQ(meldCard.value, card.mValue);
        EXPECT_EQ(meldCard.rank, card.mRank);
        EXPECT_FALSE(whyNotShoeCard(meldCard).has_value());
        seen.insert({wire.faceValue, wire.symbol, wire.deckNumber});
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(SHOE_SIZE));
}

TEST(WireCards, IntegersThatNameNoCardGiveNoIdentity) {
    for (const WireCard& card : {WireCard{0, 1, 0}, WireCard{14, 1, 0}, WireCard{5, 5, 0},
                                 WireCard{5, 1, 2}, WireCard{-5, 1, 0}, WireCard{3, 4, 1}}) {
        EXPECT_FALSE(cardIdOf(card).valid()) << card.faceValue << "/" << card.symbol << "/"
                                             << card.deckNumber;
    }
}

} // namespace
} // namespace velmora
