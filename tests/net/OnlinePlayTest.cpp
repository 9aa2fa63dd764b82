// Table messages between seated clients over the real room server: the road of one
// discard to the next turn, the master client playing computer seats after their draws
// are acknowledged, forged and malformed messages ignored with a log line while the
// game goes on, and what arrives during a pause waiting for the app to come back.
#include "NetTestSupport.h"

#include "engine/headless/HeadlessBackend.h"
#include "net/RefusalLogLimit.h"
#include "net/RoomSettings.h"
#include "net/TableMessageCodec.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora::testing {
namespace {

using nlohmann::json;

// Two clients (or more) seated at one random table, their deals acknowledged and the
// first turn given.
class SeatedTable : public ::testing::Test {
protected:
    NetClient& master() { return *mClients[0]; }
    NetClient& other() { return *mClients[1]; }

    void seat(int seats, int people) {
        for (int i = 0; i < people; ++i) {
            NetClient& client = mTables.connect(i == 0 ? "Ann" : "Ben" + std::to_string(i), seats);
            mClients.push_back(&client);
            ASSERT_TRUE(mTables.settle([&] { return client.net().roomClient().inRoom(); }));
        }
        ASSERT_TRUE(mTables.settle([&] { return master().net().roomPlayerCount() == people; }));
        if (people < seats) {
            mTables.runFor(20.1); // the master client's wait runs out
        }
        ASSERT_TRUE(mTables.settle([&] { return allCalled("updateCardIndices"); }));
        for (NetClient* client : mClients) {
            client->net().onDealComplete();
        }
        ASSERT_TRUE(mTables.settle([&] { return allCalled("setPlayerTurn 1"); }));
    }

    bool allCalled(const std::string& line) {
        return std::all_of(mClients.begin(), mClients.end(),
                           [&](NetClient* client) { return client->table().called(line); });
    }

    // Sends a call as a peer's own client would, bypassing its NetManager.
    static void forge(NetClient& from, const std::string& name, const json& args) {
        from.net().roomClient().call(rooms::CallTargets::Others, name, args);
    }

    OnlineTables mTables;
    std::vector<NetClient*> mClients;
};

TEST_F(SeatedTable, ADiscardReachesEveryClientAndTheMasterPassesTheTurnOnceAllAcknowledged) {
    seat(2, 2);
    EXPECT_EQ(master().table().countOf("setPlayerTurn 1"), 1);
    master().net().onDeckCardTaken(1);
    ASSERT_TRUE(mTables.settle([&] { return other().table().called("addDeckCard 1"); }));
    master().net().onCardDrop(1, WireCard{12, 3, 1});
    ASSERT_TRUE(mTables.settle([&] { return allCalled("setPlayerTurn 2"); }));
    EXPECT_TRUE(other().table().called("dropACard 1 12/3/1"));
    // The mover's own table made the move already.
    EXPECT_FALSE(master().table().called("addDeckCard 1"));
    EXPECT_FALSE(master().table().called("dropACard 1 12/3/1"));

    // The other person's turn, taken from the discard pile this time.
    other().net().discardCardTaken(2);
    other().net().onCardDrop(2, WireCard{-5, 4, 0});
    ASSERT_TRUE(mTables.settle([&] { return master().table().countOf("setPlayerTurn 1") == 2; }));
    EXPECT_TRUE(master().table().called("addDiscardCardToPlayer 2"));
    EXPECT_TRUE(master().table().called("dropACard 2 -5/4/0"));
    ASSERT_TRUE(mTables.settle([&] { return other().table().countOf("setPlayerTurn 1") == 2; }));
    EXPECT_EQ(master().table().countOf("setPlayerTurn 2"), 1);
}

TEST_F(SeatedTable, TheMasterDiscardsForAComputerSeatOnlyOnceEveryPersonAcknowledgedItsDraw) {
    seat(4, 2); // seats 1 and 2 are people, 3 and 4 computer seats
    master().net().onDeckCardTaken(1);
    master().net().onCardDrop(1, WireCard{5, 0, 0});
    ASSERT_TRUE(mTables.settle([&] { return allCalled("setPlayerTurn 2"); }));
    other().net().onDeckCardTaken(2);
    other().net().onCardDrop(2, WireCard{6, 0, 0});
    // The next seat is a computer seat: the master client starts its turn.
    ASSERT_TRUE(mTables.settle([&] { return allCalled("setPlayerTurn 3"); }));
    EXPECT_TRUE(master().table().called("playAiTurn 3"));
    EXPECT_FALSE(other().table().called("playAiTurn 3"));

    // The master client draws for it: its own acknowledgement is counted at once, the
    // discard waits for the other person's.
    master().net().onDeckCardTaken(3);
    EXPECT_EQ(master().net().mCardAddedAck.count(), 1);
    EXPECT_FALSE(master().table().called("discardAICard 3"));
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("discardAICard 3"); }));
    EXPECT_TRUE(other().table().called("addDeckCard 3"));
    EXPECT_FALSE(master().table().called("addDeckCard 3"));
    master().net().onCardDrop(3, WireCard{7, 0, 0});
    ASSERT_TRUE(mTables.settle([&] { return allCalled("setPlayerTurn 4"); }));
    EXPECT_TRUE(other().table().called("dropACard 3 7/0/0"));
    EXPECT_TRUE(master().table().called("playAiTurn 4"));
}

TEST_F(SeatedTable, ForgedAndMalformedMessagesAreIgnoredWithALogLineAndTheGameGoesOn) {
    seat(2, 2);
    // The other person's client is not master client and plays only seat 2.
    forge(other(), "setPlayerTurn", json::array({2}));
    forge(other(), "onCardDroppedByOtherPlayer", json::array({1, 5, 0, 0}));
    forge(other(), "setCardIndices", json::array({master().table().getShuffledCardIndices()}));
    forge(other(), "onNewCardTaken", json::array({9}));
    forge(other(), "setPlayerTurn", json::array({"2"}));
    forge(other(), "onNewCardTaken", json::array({2, 1}));
    forge(other(), "onCardDroppedByOtherPlayer", json::array({2, 5, 9, 0}));
    forge(other(), "giveMeChips", json::array({1000}));
    // Then a move of its own seat: applied, so everything before it has been handled.
    other().net().onDeckCardTaken(2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("addDeckCard 2"); }));

    const std::vector<std::string> expected{
        "table message \"setPlayerTurn\" from actor 2 ignored: only the master client (actor 1) "
        "sends it, not actor 2",
        "table message \"onCardDroppedByOtherPlayer\" from actor 2 ignored: seat 1 belongs to "
        "actor 1, not to actor 2",
        "table message \"setCardIndices\" from actor 2 ignored: only the master client",
        "table message \"onNewCardTaken\" from actor 2 ignored: id 9 names no seat at this table",
        "table message \"setPlayerTurn\" from actor 2 ignored: argument 1: expected a 32-bit int, "
        "got string",
        "table message \"onNewCardTaken\" from actor 2 ignored: 2 arguments where 1 (int) belong",
        "table message \"onCardDroppedByOtherPlayer\" from actor 2 ignored: argument 4: the card "
        "is none of the shoe: suit 9 is not 0 to 4",
        "table message \"giveMeChips\" from actor 2 ignored: no table message is called "
        "\"giveMeChips\"",
    };
    for (const std::string& line : expected) {
        EXPECT_TRUE(master().logged(line)) << line;
    }
    EXPECT_EQ(master().table().countOf("setPlayerTurn 2"), 0);
    EXPECT_FALSE(master().table().called("dropACard 1 5/0/0"));
    EXPECT_EQ(master().table().countOf("updateCardIndices"), 1);
    // The forgeries made no acknowledgement count move: one draw, one count.
    EXPECT_EQ(master().net().mCardAddedAck.count(), 1);

    // A shoe order that is no permutation, even from the master client.
    std::vector<int> twice = master().table().getShuffledCardIndices();
    twice[0] = twice[1];
    forge(master(), "setCardIndices", json::array({twice}));
    master().net().onDeckCardTaken(1);
    ASSERT_TRUE(mTables.settle([&] { return other().table().called("addDeckCard 1"); }));
    EXPECT_TRUE(other().logged("table message \"setCardIndices\" from actor 1 ignored: shoe position"));
    EXPECT_EQ(other().table().countOf("updateCardIndices"), 1);
}

TEST_F(SeatedTable, AFloodOfRefusedMessagesWritesAFewLinesPerSender) {
    seat(2, 2);
    auto linesFromOther = [&] {
        int count = 0;
        for (const std::string& line : master().logLines()) {
            count += line.find("from actor 2 ignored") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    // Fewer than the room service's own limit of messages a second, which would close
    // the sender's connection.
    for (int i = 0; i < 150; ++i) {
        forge(other(), "setPlayerTurn", json::array({2}));
    }
    other().net().onDeckCardTaken(2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("addDeckCard 2"); }));
    EXPECT_EQ(linesFromOther(), RefusalLogLimit::LINES_PER_WINDOW);
    EXPECT_EQ(master().table().countOf("setPlayerTurn 2"), 0) << "still refused, only not logged";

    mTables.runFor(RefusalLogLimit::WINDOW_SECONDS);
    forge(other(), "setPlayerTurn", json::array({2}));
    ASSERT_TRUE(mTables.settle([&] { return linesFromOther() > RefusalLogLimit::LINES_PER_WINDOW; }));
    EXPECT_TRUE(master().logged("140 more table messages from actor 2 were ignored without a line"));
}

TEST_F(SeatedTable, AMoveTheTableRefusesIsIgnoredWithItsReasonAndNotAcknowledged) {
    seat(2, 2);
    master().table().mMoveCheck = [](const TableMessage& message) -> std::optional<std::string> {
        if (const auto* drop = std::get_if<OnCardDroppedByOtherPlayer>(&message)) {
            if (drop->card == WireCard{13, 1, 0}) {
                return "the card is not in seat 2's hand";
            }
        }
        return std::nullopt;
    };
    other().net().onCardDrop(2, WireCard{13, 1, 0});
    other().net().onDeckCardTaken(2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("addDeckCard 2"); }));
    EXPECT_TRUE(master().logged(
        "table message \"onCardDroppedByOtherPlayer\" from actor 2 ignored: the card is not in "
        "seat 2's hand"));
    EXPECT_FALSE(master().table().called("dropACard 2 13/1/0"));
    // Only the sender's own acknowledgement of the refused discard was counted.
    EXPECT_EQ(master().net().mCardDiscarded.count(), 1);
}

TEST_F(SeatedTable, AMessageWhoseHandlingThrowsLosesNoneOfTheMessagesAfterIt) {
    seat(2, 2);
    master().table().mMoveCheck = [](const TableMessage& message) -> std::optional<std::string> {
        if (std::holds_alternative<OnCardDroppedByOtherPlayer>(message)) {
            throw std::runtime_error("a fault in the table");
        }
        return std::nullopt;
    };
    other().net().onCardDrop(2, WireCard{13, 1, 0});
    other().net().onDeckCardTaken(2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("addDeckCard 2"); }));
    EXPECT_TRUE(master().logged("an event from actor 2 was dropped, its handling threw: a fault in the table"));
    EXPECT_FALSE(master().table().called("dropACard 2 13/1/0"));
}

TEST_F(SeatedTable, DeclarationsTravelWithTheirCountAndTheLastOneAnnouncesTheResults) {
    seat(4, 2); // the master client declares computer seats 3 and 4
    const WireMelds melds{{wireMeldCard({7, 0, 0}), wireMeldCard({7, 1, 0}), wireMeldCard({7, 3, 1})}};
    // As the table does: its model takes the declaration, then it goes out.
    const auto declare = [&](NetClient& client, int seat) {
        client.table().markDeclared(seat);
        client.net().declareShow(seat, melds);
    };
    declare(other(), 2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("onPlayerDeclare 2 1"); }));
    EXPECT_FALSE(other().table().called("declareFakePlayerMelds"));

    declare(master(), 1);
    EXPECT_EQ(master().table().countOf("declareFakePlayerMelds"), 1);
    declare(master(), 3);
    declare(master(), 4);
    ASSERT_TRUE(mTables.settle([&] { return other().table().called("announceResults"); }));
    EXPECT_EQ(master().table().countOf("announceResults"), 1);
    EXPECT_EQ(other().table().countOf("announceResults"), 1);
    for (const char* line : {"onPlayerDeclare 1 1", "onPlayerDeclare 3 1", "onPlayerDeclare 4 1"}) {
        EXPECT_TRUE(other().table().called(line)) << line;
    }
}

TEST_F(SeatedTable, AServiceThatGoesAwayMidGameShowsTheConnectionDialogOnce) {
    seat(2, 2);
    mTables.server().stop(std::chrono::milliseconds(500));
    // The room kept the places for a while: the clients try to get back until it is over.
    mTables.runFor(REJOIN_SECONDS + 1.0);
    const std::string dialog =
        "onConnectionFailed No Network / Connection lost. Multiplayer game cannot continue";
    ASSERT_TRUE(mTables.settle([&] {
        return master().table().called(dialog) && other().table().called(dialog);
    }));
    mTables.runFor(0.5);
    for (NetClient* client : mClients) {
        EXPECT_EQ(client->table().countOf(dialog), 1);
        EXPECT_FALSE(client->net().isConnected());
    }
}

TEST_F(SeatedTable, ARematchAcceptedByEveryoneStartsTwoSecondsLaterAndTheRoomIsSeatedAgain) {
    seat(3, 3);
    for (auto& client : mClients) {
        client->table().mResultsAnnounced = true;
    }
    mClients[1]->net().sendRematchRequest(2);
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("rematchRequest 2"); }));
    master().net().broadcastRematchRequest(2);
    ASSERT_TRUE(mTables.settle([&] { return allCalled("showRematchRequest 2"); }));
    master().net().sendRematchResponse(true, 1);
    mClients[2]->net().sendRematchResponse(true, 3);
    ASSERT_TRUE(mTables.settle([&] { return master().net().mNoOfRematchAccepted == 3; }));
    mTables.runFor(1.9);
    EXPECT_FALSE(master().table().called("startRematch"));
    mTables.runFor(0.2);
    EXPECT_TRUE(master().table().called("startRematch"));
    EXPECT_FALSE(mClients[1]->table().called("startRematch"));

    // The master client seats the room again and sends a new shoe order.
    master().net().updateJoinedPlayers();
    ASSERT_TRUE(mTables.settle([&] {
        return mClients[1]->table().countOf("updateCardIndices") == 2 &&
               mClients[2]->table().countOf("updateCardIndices") == 2;
    }));
    EXPECT_TRUE(mClients[1]->table().called("updateAllPlayers 3"));
    EXPECT_EQ(master().table().countOf("updateJoinedPlayers 1 2 3"), 2);
}

TEST_F(SeatedTable, WhatArrivesInTheBackgroundWaitsForTheAppToComeBack) {
    seat(2, 2);
    other().app().headless()->pause(true);
    mTables.runFor(0.1);
    // The pausing client's own message is handled at once, inside its send.
    other().net().setPlayerAsAi(2, true);
    EXPECT_TRUE(other().table().called("changePlayerState 2 1"));
    ASSERT_TRUE(mTables.settle([&] { return master().table().called("changePlayerState 2 1"); }));

    master().net().onDeckCardTaken(1);
    mTables.runFor(1.0);
    EXPECT_FALSE(other().table().called("addDeckCard 1"));
    other().app().headless()->pause(false);
    ASSERT_TRUE(mTables.settle([&] { return other().table().called("addDeckCard 1"); }));
}

TEST_F(SeatedTable, AClientInTheBackgroundPastItsTimeoutLeavesTheRoom) {
    seat(2, 2);
    other().net().setBackgroundTimeout(35.0);
    other().app().headless()->pause(true);
    mTables.runFor(34.5);
    EXPECT_TRUE(other().net().isConnected());
    mTables.runFor(1.0);
    ASSERT_TRUE(mTables.settle([&] { return master().net().roomPlayerCount() == 1; }));
    EXPECT_FALSE(other().net().isConnected());
    EXPECT_TRUE(master().logged("actor 2 left the room"));
}

} // namespace
} // namespace velmora::testing
