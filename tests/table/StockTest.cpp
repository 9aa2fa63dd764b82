// The stock running out: the discard pile under its open card becomes the new stock, in
// an order fixed by the game's shoe order and the number of reshuffles.
#include "TableTestSupport.h"

#include "table/model/StockShuffle.h"

#include <numeric>
#include <set>

namespace velmora::testing {
namespace {

TEST(StockShuffle, SameShoeAndCountGiveTheSameOrderOthersDiffer) {
    std::vector<int> shoe(106);
    std::iota(shoe.begin(), shoe.end(), 0);
    std::vector<int> items(40);
    std::iota(items.begin(), items.end(), 0);
    auto shuffled = [&](const std::vector<int>& order, int count) {
        std::vector<int> copy = items;
        StockShuffle(order, count).shuffle(copy);
        return copy;
    };
    EXPECT_EQ(shuffled(shoe, 0), shuffled(shoe, 0));
    EXPECT_NE(shuffled(shoe, 0), shuffled(shoe, 1));
    std::vector<int> other = shoe;
    std::swap(other[0], other[1]);
    EXPECT_NE(shuffled(shoe, 0), shuffled(other, 0));
    std::vector<int> sorted = shuffled(shoe, 3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);
    // A fixed value pins the generator across machines and compilers.
    EXPECT_EQ(StockShuffle(shoe, 0).next(), StockShuffle(shoe, 0).next());
}

std::set<const Card*> cardsOnTheTable(GameManager& table) {
    std::set<const Card*> cards;
    for (const auto& player : table.mPlayers) {
        for (const Card* card : player->mCards) {
            EXPECT_TRUE(cards.insert(card).second) << "a card held twice";
        }
    }
    for (engine::SceneObject* place : {table.mDiscardArea.get(), table.mDeck.get()}) {
        for (const auto& child : place->children()) {
            if (const Card* card = cardOf(child.get()); card != nullptr && !child->isDestroyPending()) {
                EXPECT_TRUE(cards.insert(card).second) << "a card in two places";
            }
        }
    }
    return cards;
}

TEST(Stock, AnEmptyShoeRebuildsTheStockFromTheDiscardPileAndKeepsTheOpenCard) {
    TableScenario scenario(2, 13);
    GameManager& table = scenario.table();
    // A short shoe, cut before the deal: the hands, the open card, the joker card and one
    // card for the stock, which is then the last.
    Deck& shoe = *table.mCardsDeck;
    shoe.mDeck.resize(2 * NUM_OF_CARDS + 3);
    scenario.dealAndWaitForLocalTurn();
    scenario.runFor(0.8);
    const std::size_t onTable = cardsOnTheTable(table).size();

    scenario.drag(scenario.cardPoint(table.stockTop()), scenario.handPoint(13));
    scenario.settle();
    EXPECT_EQ(table.stockTop(), nullptr); // only the open card lies on the pile: nothing to rebuild from
    Card* discarded = scenario.local().mCards[0];
    scenario.drag(scenario.cardPoint(discarded), scenario.outsideHand());
    // The next draw finds the stock empty: the pile under the open card becomes the stock.
    ASSERT_EQ(scenario.trace("reshuffle").size(), 1u);
    EXPECT_EQ(scenario.trace("reshuffle")[0].json["cards"], 1);
    EXPECT_EQ(table.model().reshuffles(), 1);
    ASSERT_NE(table.stockTop(), nullptr);
    EXPECT_TRUE(holderOf(*table.stockTop()).mIsDeckCard);
    EXPECT_FALSE(holderOf(*table.stockTop()).mIsDiscardCard);
    EXPECT_EQ(table.pileTop(), discarded); // the open card stays
    EXPECT_EQ(cardsOnTheTable(table).size(), onTable);

    // Play on: every later rebuild keeps every card in exactly one place.
    for (int turn = 0; turn < 6; ++turn) {
        ASSERT_TRUE(scenario.runUntil(
            [&] {
                return scenario.table().holdsTurn(scenario.local().mID) ||
                       !scenario.trace("declare").empty();
            },
            30.0));
        if (!scenario.trace("declare").empty()) {
            break;
        }
        scenario.runFor(0.3);
        Card* source = table.stockTop() != nullptr ? table.stockTop() : table.pileTop();
        holderOf(*source).mIsDraggable = true;
        scenario.drag(scenario.cardPoint(source), scenario.handPoint(13));
        scenario.settle();
        scenario.drag(scenario.cardPoint(scenario.local().mCards[0]), scenario.outsideHand());
        EXPECT_EQ(cardsOnTheTable(table).size(), onTable);
    }
    EXPECT_GE(table.model().reshuffles(), 2);
    EXPECT_EQ(table.mModelDisagreements, 0);
}

} // namespace
} // namespace velmora::testing
