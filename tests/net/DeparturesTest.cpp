// People leaving a random table over the real room server: the seat goes to the
// computer and the master client re-starts what the departure interrupted, the master
// client's own departure passes the role on, a wrong show drops the seat, and a
// departure before seating leaves a bot-filled table.
#include "NetTestSupport.h"

#include "engine/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

class ThreePeople : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ann", "Ben", "Cai"}) {
            NetClient& client = mTables.connect(name, 3);
            mClients.push_back(&client);
            ASSERT_TRUE(mTables.settle([&] { return client.seated() || client.net().roomClient().inRoom(); }));
        }
        ASSERT_TRUE(mTables.settle([&] { return all("updateCardIndices"); }));
        for (NetClient* client : mClients) {
            client->net().onDealComplete();
        }
        ASSERT_TRUE(mTables.settle([&] { return all("setPlayerTurn 1"); }));
    }

    NetClient& ann() { return *mClients[0]; }
    NetClient& ben() { return *mClients[1]; }
    NetClient& cai() { return *mClients[2]; }

    bool all(const std::string& line) {
        return std::all_of(mClients.begin(), mClients.end(),
                           [&](NetClient* client) { return client->table().called(line); });
    }
    bool remaining(const std::string& line) {
        return ann().table().called(line) && cai().table().called(line);
    }
    void annPlaysHerTurn() {
        ann().net().onDeckCardTaken(1);
        ann().net().onCardDrop(1, WireCard{4, 2, 0});
        ASSERT_TRUE(mTables.settle([&] { return all("setPlayerTurn 2"); }));
    }
    static void leave(NetClient& client, const std::string& reason) {
        client.net().setLeavingReason(reason);
        client.net().disconnect(reason, false);
    }

    OnlineTables mTables;
    std::vector<NetClient*> mClients;
};

TEST_F(ThreePeople, APersonLeavingDuringTheirTurnBeforeDrawingIsPlayedByTheMasterAtOnce) {
    annPlaysHerTurn();
    leave(ben(), "switchtoai");
    ASSERT_TRUE(mTables.settle([&] { return ann().table().called("playAiTurn 2"); }));
    ASSERT_TRUE(mTables.settle([&] { return cai().table().called("opponentLeftTable 2"); }));
    EXPECT_TRUE(remaining("changePlayerState 2 1"));
    EXPECT_TRUE(ann().table().called("opponentLeftTable 2"));
    EXPECT_FALSE(cai().table().called("playAiTurn 2"));
    EXPECT_EQ(ann().table().countOf("playAiTurn 2"), 1);
    EXPECT_EQ(ann().net().mNumOfActivePlayers, 2);
    EXPECT_EQ(cai().net().mNumOfActivePlayers, 2);
    // Leaving by choice shows nothing on the leaver's own table.
    mTables.runFor(0.5);
    for (const std::string& call : ben().table().mCalls) {
        EXPECT_EQ(call.find("No Network"), std::string::npos) << call;
    }
}

TEST_F(ThreePeople, TheTurnPassesAsSoonAsTheMissingAcknowledgementLeaves) {
    ben().app().headless()->pause(true); // Ben's client stops answering
    mTables.runFor(0.1);
    ann().net().onDeckCardTaken(1);
    ann().net().onCardDrop(1, WireCard{4, 2, 0});
    ASSERT_TRUE(mTables.settle([&] { return cai().table().called("dropACard 1 4/2/0"); }));
    mTables.runFor(0.5);
    EXPECT_FALSE(ann().table().called("setPlayerTurn 2"));
    leave(ben(), "switchtoai");
    ASSERT_TRUE(mTables.settle([&] { return remaining("setPlayerTurn 2"); }));
    // The seat that now holds the turn is computer-played: the master plays it, once.
    ASSERT_TRUE(mTables.settle([&] { return ann().table().called("playAiTurn 2"); }));
    mTables.runFor(0.5);
    EXPECT_EQ(ann().table().countOf("playAiTurn 2"), 1);
}

TEST_F(ThreePeople, WhenTheMasterLeavesTheNextMasterPlaysItsSeat) {
    leave(ann(), "switchtoai"); // seat 1 holds the first turn and has not drawn
    ASSERT_TRUE(mTables.settle([&] { return ben().net().isMasterClient(); }));
    ASSERT_TRUE(mTables.settle([&] {
        return ben().table().called("playAiTurn 1") && cai().table().called("changePlayerState 1 1");
    }));
    EXPECT_FALSE(cai().table().called("playAiTurn 1"));
    // The game goes on under the new master: its draw for seat 1 is acknowledged by Cai.
    ben().net().onDeckCardTaken(1);
    ASSERT_TRUE(mTables.settle([&] { return ben().table().called("discardAICard 1"); }));
    EXPECT_TRUE(cai().table().called("addDeckCard 1"));
}

TEST_F(ThreePeople, AWrongShowDropsTheSeatAndPassesItsTurn) {
    annPlaysHerTurn();
    ben().net().kickPlayerOutOfRoom(2, {{wireMeldCard({3, 1, 0}), wireMeldCard({3, 2, 0})}},
                                    "wrongshow");
    ASSERT_TRUE(mTables.settle([&] { return remaining("setPlayerMelds 2 1"); }));
    ben().net().disconnect("wrongshow", false);
    ASSERT_TRUE(mTables.settle([&] { return remaining("setPlayerTurn 3"); }));
    EXPECT_TRUE(remaining("removePlayer 2 wrongshow"));
    EXPECT_FALSE(ann().table().called("opponentLeftTable 2"));
    EXPECT_FALSE(ann().table().called("playAiTurn 2"));
}

TEST_F(ThreePeople, AcknowledgementsCountOncePerClientSoRepeatsCannotPassTheTurn) {
    cai().app().headless()->pause(true); // Cai's acknowledgement stays away for now
    mTables.runFor(0.1);
    ann().net().onDeckCardTaken(1);
    ann().net().onCardDrop(1, WireCard{4, 2, 0});
    ASSERT_TRUE(mTables.settle([&] { return ben().table().called("dropACard 1 4/2/0"); }));
    for (int repeat = 0; repeat < 3; ++repeat) {
        ben().net().roomClient().call(rooms::CallTargets::Master, "cardDiscardedAck",
                                      nlohmann::json::array({1}));
    }
    ASSERT_TRUE(mTables.settle(
        [&] { return ann().logged("a second discard acknowledgement from actor 2 ignored"); }));
    mTables.runFor(0.5);
    EXPECT_FALSE(ann().table().called("setPlayerTurn 2"));
    EXPECT_EQ(ann().net().mCardDiscarded.count(), 2);
    cai().app().headless()->pause(false);
    ASSERT_TRUE(mTables.settle([&] { return all("setPlayerTurn 2"); }));
}

// Someone who comes into the room and leaves before the table is seated splits nobody up:
// the people waiting go on waiting together and are seated when the wait ends; one left
// alone then gets a bot-filled table, as when nobody came.
TEST(Departures, SomeoneLeavingBeforeTheTableIsSeatedLeavesTheOthersWaitingTogether) {
    OnlineTables tables;
    NetClient& ann = tables.connect("Ann", 4);
    ASSERT_TRUE(tables.settle([&] { return ann.net().roomClient().inRoom(); }));
    NetClient& cid = tables.connect("Cid", 4);
    ASSERT_TRUE(tables.settle([&] { return ann.net().roomPlayerCount() == 2; }));
    NetClient& passing = tables.connect("Ben", 4);
    // Ben knows he is in the room before he quits: a connection that ends while its join
    // is still on the way keeps the place for a rejoin like any dropped one.
    ASSERT_TRUE(tables.settle([&] { return ann.net().roomPlayerCount() == 3 && passing.net().roomClient().inRoom(); }));
    passing.net().disconnect("quitting", false);
    ASSERT_TRUE(tables.settle([&] { return ann.net().roomPlayerCount() == 2; }));
    tables.runFor(5.0);
    EXPECT_FALSE(ann.table().called("startFakeMultiPlayerGame"));
    EXPECT_FALSE(cid.table().called("startFakeMultiPlayerGame"));
    tables.runFor(16.0);
    ASSERT_TRUE(tables.settle([&] { return ann.seated() && cid.seated(); }));
    EXPECT_FALSE(ann.table().called("startFakeMultiPlayerGame"));
    EXPECT_FALSE(cid.table().called("startFakeMultiPlayerGame"));
}

TEST(Departures, OneLeftAloneBeforeTheTableIsSeatedGetsABotFilledTableWhenTheWaitEnds) {
    OnlineTables tables;
    NetClient& waiting = tables.connect("Ann", 4);
    ASSERT_TRUE(tables.settle([&] { return waiting.net().roomClient().inRoom(); }));
    NetClient& passing = tables.connect("Ben", 4);
    ASSERT_TRUE(tables.settle([&] { return waiting.net().roomPlayerCount() == 2 && passing.net().roomClient().inRoom(); }));
    passing.net().disconnect("quitting", false);
    ASSERT_TRUE(tables.settle([&] { return waiting.net().roomPlayerCount() == 1; }));
    tables.runFor(21.0);
    ASSERT_TRUE(tables.settle([&] { return waiting.table().called("startFakeMultiPlayerGame"); }));
    EXPECT_FALSE(waiting.seated());
    // The bot-filled table leaves the room, so nobody who comes later seats it there.
    EXPECT_TRUE(tables.settle([&] { return !waiting.net().roomClient().isConnected(); }));
}

} // namespace
} // namespace velmora::testing
