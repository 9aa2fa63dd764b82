// What the table shows is the model: every frame of whole games, whoever plays the seats
// and however often the stock is rebuilt, a seat's card list holds exactly the cards the
// model gives it (during the deal, those of them already on the table), each once; the
// card face down on the stock is the model's next stock card, and the pile's top is the
// model's.
#include "TableTestSupport.h"

#include "table/LocalBot.h"

#include <algorithm>
#include <sstream>

namespace velmora::testing {
namespace {

std::string notations(std::vector<CardId> ids) {
    std::sort(ids.begin(), ids.end());
    std::ostringstream text;
    for (const CardId id : ids) {
        text << toNotation(cardOf(id)) << ' ';
    }
    return text.str();
}

// Why the seat's list is not the model's hand; empty when it is.
std::string handFault(const GameManager& table, const TablePlayer& player) {
    const SeatState* seat = table.model().seat(player.mID);
    if (seat == nullptr) {
        return player.mCards.empty() ? "" : "cards listed for a seat the model does not hold";
    }
    std::vector<CardId> listed;
    for (const Card* card : player.mCards) {
        listed.push_back(cardIdOf(*card));
    }
    for (Card* card : player.mGroupedCards) {
        if (!player.mCards.contains(card)) {
            return "a grouped card " + toNotation(*card) + " is not in the hand";
        }
    }
    std::vector<CardId> held = seat->mHand;
    std::vector<CardId> sortedListed = listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(held.begin(), held.end());
    const bool once = std::adjacent_find(sortedListed.begin(), sortedListed.end()) == sortedListed.end();
    const bool subset = std::includes(held.begin(), held.end(), sortedListed.begin(), sortedListed.end());
    const bool whole = sortedListed == held;
    if (once && (whole || (table.mDealInFlight && subset))) {
        return "";
    }
    return "listed " + notations(listed) + "| model " + notations(seat->mHand);
}

// Why the stock or the pile on screen is not the model's; empty when they are.
std::string stockAndPileFault(const GameManager& table) {
    if (table.mDealInFlight) {
        return "";
    }
    const std::vector<CardId>& stock = table.model().stock();
    const Card* next = table.stockTop();
    if (stock.empty() != (next == nullptr)) {
        return stock.empty() ? "a card on the empty stock" : "no card on the stock for " + toNotation(cardOf(stock.back()));
    }
    if (next != nullptr) {
        if (cardIdOf(*next) != stock.back() || !objectOf(next)->activeSelf()) {
            return "the stock shows " + toNotation(*next) + ", the model's next card is " + toNotation(cardOf(stock.back()));
        }
    }
    const Card* open = table.pileTop();
    if (open == nullptr || cardIdOf(*open) != table.model().pile().back() || !holderOf(*open).mIsDiscardCard) {
        return "the pile's top is not the model's " + toNotation(cardOf(table.model().pile().back()));
    }
    return "";
}

struct Game {
    int mSeats;
    std::uint64_t mSeed;
    bool mBot;       // the local bot plays the person's seat; otherwise its turn timer does
    int mStockCards; // cards left in the stock after the deal; 0: the whole shoe
};

TEST(ModelOnScreen, EveryFrameTheHandsTheStockAndThePileAreTheModels) {
    for (const Game game : {Game{4, 3, true, 0}, Game{4, 12, true, 0}, Game{3, 8, true, 0}, Game{3, 21, false, 0},
                            Game{2, 5, false, 0}, Game{2, 14, true, 0}, Game{2, 13, true, 4},
                            Game{3, 6, false, 6}}) {
        SCOPED_TRACE("seats " + std::to_string(game.mSeats) + ", seed " + std::to_string(game.mSeed) +
                     ", stock " + std::to_string(game.mStockCards));
        TableScenario scenario(game.mSeats, game.mSeed);
        if (game.mBot) {
            scenario.app().createObject("Bot").addComponent<LocalBot>();
        } else {
            scenario.shared().mTimerWaitTime = 1.0f;
        }
        GameManager& table = scenario.table();
        if (game.mStockCards > 0) {
            // A short shoe: the hands, the open card, the joker card and a few for the stock.
            table.mCardsDeck->mDeck.resize(static_cast<std::size_t>(game.mSeats * NUM_OF_CARDS + 2 + game.mStockCards));
        }
        bool over = false;
        auto subscription = table.mSession.events().connect([&](const TableEvent& event) {
            over = over || event.mKind == TableEventKind::GameOver;
        });
        bool turnGiven = false;
        int frames = 0;
        while (!over && frames < 120000) {
            scenario.app().step();
            ++frames;
            for (const auto& player : table.mPlayers) {
                const std::string fault = handFault(table, *player);
                ASSERT_TRUE(fault.empty()) << "seat " << player->mID << ", frame " << frames << ": " << fault;
            }
            turnGiven = turnGiven || table.model().turn() != 0;
            if (turnGiven && !table.inShowMode()) {
                const std::string fault = stockAndPileFault(table);
                ASSERT_TRUE(fault.empty()) << "frame " << frames << ": " << fault;
            }
        }
        EXPECT_TRUE(over);
        if (game.mStockCards > 0) {
            EXPECT_GE(table.model().reshuffles(), 1);
        }
        EXPECT_EQ(table.mModelDisagreements, 0);
    }
}

// The drag handler rearranges the hand; a card the model does not give the seat never
// enters it that way.
TEST(ModelOnScreen, PlacingACardTheSeatDoesNotHoldLeavesTheHandAsItIs) {
    TableScenario scenario(2, 6);
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();
    Card* next = table.stockTop();
    ASSERT_NE(next, nullptr);
    const CardList before = scenario.local().mCards;
    table.placeInHand(next, 3);
    EXPECT_EQ(scenario.local().mCards, before);
    Card* first = before[0];
    EXPECT_EQ(table.placeInHand(first, 5), 5);
    EXPECT_EQ(scenario.local().mCards.indexOf(first), 5u);
    EXPECT_EQ(scenario.local().mCards.size(), before.size());
}

} // namespace
} // namespace velmora::testing
