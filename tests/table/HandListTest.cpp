// A seat's card objects are the model's hand: every frame of whole games, whoever plays the
// seats, the cards a seat's list holds are exactly the cards the model gives it (during the
// deal, those of them already on the table), each once.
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

struct Game {
    int mSeats;
    std::uint64_t mSeed;
    bool mBot; // the local bot plays the person's seat; otherwise its turn timer does
};

TEST(HandList, EveryFrameEachSeatListsExactlyTheModelsHand) {
    for (const Game game : {Game{4, 3, true}, Game{4, 12, true}, Game{3, 8, true}, Game{3, 21, false},
                            Game{2, 5, false}, Game{2, 14, true}}) {
        SCOPED_TRACE("seats " + std::to_string(game.mSeats) + ", seed " + std::to_string(game.mSeed));
        TableScenario scenario(game.mSeats, game.mSeed);
        if (game.mBot) {
            scenario.app().createObject("Bot").addComponent<LocalBot>();
        } else {
            scenario.shared().mTimerWaitTime = 1.0f;
        }
        GameManager& table = scenario.table();
        bool over = false;
        auto subscription = table.mSession.events().connect([&](const TableEvent& event) {
            over = over || event.mKind == TableEventKind::GameOver;
        });
        int frames = 0;
        while (!over && frames < 120000) {
            scenario.app().step();
            ++frames;
            for (const auto& player : table.mPlayers) {
                const std::string fault = handFault(table, *player);
                ASSERT_TRUE(fault.empty()) << "seat " << player->mID << ", frame " << frames << ": " << fault;
            }
        }
        EXPECT_TRUE(over);
    }
}

// The drag handler rearranges the hand; a card the model does not give the seat never
// enters it that way.
TEST(HandList, PlacingACardTheSeatDoesNotHoldLeavesTheHandAsItIs) {
    TableScenario scenario(2, 6);
    scenario.dealAndWaitForLocalTurn();
    GameManager& table = scenario.table();
    Card* stockTop = table.mTopCard;
    ASSERT_NE(stockTop, nullptr);
    const CardList before = scenario.local().mCards;
    table.placeInHand(stockTop, 3);
    EXPECT_EQ(scenario.local().mCards, before);
    Card* first = before[0];
    EXPECT_EQ(table.placeInHand(first, 5), 5);
    EXPECT_EQ(scenario.local().mCards.indexOf(first), 5u);
    EXPECT_EQ(scenario.local().mCards.size(), before.size());
}

} // namespace
} // namespace velmora::testing
