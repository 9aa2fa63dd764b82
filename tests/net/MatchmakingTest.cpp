// Random matchmaking against the real room server: a full table starts at once, the
// master client's 20 s wait (virtual time) seats whoever is there or, alone, turns the
// table into a bot-filled one, and rooms are only shared by clients wanting the same
// number of seats.
#include "NetTestSupport.h"

#include "engine/SceneObject.h"
#include "net/BackgroundTimeouts.h"
#include "net/OnlineDialogTexts.h"
#include "net/RoomSettings.h"

#include "LoopbackPorts.h"

#include <gtest/gtest.h>

#include <cctype>

namespace velmora::testing {
namespace {

bool inRoom(NetClient& client) {
    return client.net().roomClient().inRoom();
}

// The first client finds no room to share, so it sits alone as master until a second one looking
// for two seats fills the table. No runFor is used before seating, so virtual time stands still
// and the master's wait cannot be what seats them.
TEST(Matchmaking, TwoClientsLookingForTwoSeatsAreSeatedAtOnceWithTheMastersShoe) {
    OnlineTables tables;
    NetClient& first = tables.connect("Ann", 2);
    ASSERT_TRUE(tables.settle([&] { return inRoom(first); }));
    EXPECT_TRUE(first.net().isMasterClient());
    const std::string room = first.net().roomClient().room().name;
    // rfind with start position 0 can only match at the very beginning, so this is a starts-with
    // check; what follows the prefix must be a number of at least 18 digits.
    ASSERT_EQ(room.rfind(RANDOM_ROOM_PREFIX, 0), 0u) << room;
    const std::string number = room.substr(std::string(RANDOM_ROOM_PREFIX).size());
    EXPECT_GE(number.size(), 18u);
    EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(c); }));

    NetClient& second = tables.connect("Ben", 2);
    ASSERT_TRUE(tables.settle([&] {
        return first.table().called("updateCardIndices") && second.table().called("updateCardIndices");
    }));
    EXPECT_EQ(second.net().roomClient().room().name, room);
    // Each client sits at seat 1 itself.
    EXPECT_TRUE(first.table().called("updateJoinedPlayers 1 2"));
    // The line lists seat ids in the order the seating helper returned them, the local player's
    // own first: Ben is actor 2, so he sees "2 1" where Ann sees "1 2".
    EXPECT_TRUE(second.table().called("updateJoinedPlayers 2 1"));
    // The double's order is fixed, so asking the master's table again gives the same list it
    // handed out for the deal.
    EXPECT_EQ(second.table().mLastShoeOrder, first.table().getShuffledCardIndices());
    EXPECT_EQ(second.table().countOf("updateCardIndices"), 1);
    for (NetClient* client : {&first, &second}) {
        EXPECT_EQ(client->net().mNumOfActivePlayers, 2);
        EXPECT_EQ(client->net().roomClient().backgroundTimeout(), SEATED_BACKGROUND_TIMEOUT);
        EXPECT_FALSE(client->table().called("startFakeMultiPlayerGame"));
    }
    // The room is closed and no longer listed.
    ASSERT_TRUE(tables.settle([&] { return !second.net().roomClient().room().open; }));
    // Read without a further wait, so the open and visible flags must reach the second client
    // together.
    EXPECT_FALSE(second.net().roomClient().room().visible);
    NetClient& third = tables.connect("Cai", 2);
    ASSERT_TRUE(tables.settle([&] { return inRoom(third); }));
    EXPECT_NE(third.net().roomClient().room().name, room);
    // At the end of a game the room is opened and listed again.
    first.net().openRoom();
    // Checked on the second client's copy of the room, so the change made by the first must have
    // travelled through the server.
    ASSERT_TRUE(tables.settle([&] {
        return second.net().roomClient().room().open && second.net().roomClient().room().visible;
    }));
}

// Ann is in her room, with two places free, before Ben starts looking. A different room name
// therefore shows that the seat count kept them apart, not a lack of space.
TEST(Matchmaking, AClientLookingForFourSeatsNeverJoinsATableForThree) {
    OnlineTables tables;
    NetClient& three = tables.connect("Ann", 3);
    ASSERT_TRUE(tables.settle([&] { return inRoom(three); }));
    NetClient& four = tables.connect("Ben", 4);
    ASSERT_TRUE(tables.settle([&] { return inRoom(four); }));
    EXPECT_NE(four.net().roomClient().room().name, three.net().roomClient().room().name);
    EXPECT_TRUE(four.net().isMasterClient());
    EXPECT_EQ(four.net().roomClient().room().maxPlayers, 4);

    // Someone else looking for three does join the table for three.
    NetClient& anotherThree = tables.connect("Cai", 3);
    ASSERT_TRUE(tables.settle([&] { return inRoom(anotherThree); }));
    EXPECT_EQ(anotherThree.net().roomClient().room().name, three.net().roomClient().room().name);
    // Cai went to the other table, so Ben is still alone in his.
    EXPECT_EQ(four.net().roomPlayerCount(), 1);
}

// All three clients want two seats, so only the game version can separate them. Ann gets the
// testing version through her settings and Cai through the initNetwork flag, and both must end up
// in one room.
TEST(Matchmaking, OnlyClientsOfTheSameGameVersionMeet) {
    OnlineTables tables;
    // add leaves the client unconnected, which gives room to write the version setting before
    // initNetwork starts the search; connect would already have started it.
    NetClient& newer = tables.add("Ann", 2);
    newer.app().settings().set(GAME_VERSION_KEY, TESTING_GAME_VERSION);
    newer.net().initNetwork(false);
    ASSERT_TRUE(tables.settle([&] { return inRoom(newer); }));
    NetClient& current = tables.connect("Ben", 2); // the default version
    ASSERT_TRUE(tables.settle([&] { return inRoom(current); }));
    EXPECT_NE(current.net().roomClient().room().name, newer.net().roomClient().room().name);
    NetClient& testing = tables.add("Cai", 2); // the testing flag picks the same version
    testing.net().initNetwork(true);
    ASSERT_TRUE(tables.settle([&] { return inRoom(testing); }));
    EXPECT_EQ(testing.net().roomClient().room().name, newer.net().roomClient().room().name);
}

TEST(Matchmaking, ALongNameIsCutToTheServicesNickLengthWithoutSplittingACharacter) {
    OnlineTables tables;
    NetClient& client = tables.add("Ann", 2);
    std::string name = "a";
    // One "a" and 40 two-byte characters make 81 bytes. The single leading byte puts character
    // boundaries at odd lengths: 63 is 1 + 31 * 2, while a cut at 64 would fall inside the 32nd
    // two-byte character.
    for (int i = 0; i < 40; ++i) {
        name += "\xc3\xbc"; // u with diaeresis, two bytes
    }
    client.table().mName = name;
    client.net().initNetwork(false);
    ASSERT_TRUE(tables.settle([&] { return inRoom(client); }));
    const std::string nick = client.net().roomClient().room().players.at(0).nick;
    EXPECT_EQ(nick, name.substr(0, 63));
}

// Brackets the wait from both sides: 19.9 s is 1194 frames and must change nothing, and 0.2 s adds
// 12 more to reach 20.1 s. The settle calls hold time still, so however long joining takes, it
// uses up none of the wait.
TEST(Matchmaking, AloneAfterTwentySecondsTheMasterStartsABotFilledTableAndLeavesQuietly) {
    OnlineTables tables;
    NetClient& alone = tables.connect("Ann", 4);
    ASSERT_TRUE(tables.settle([&] { return inRoom(alone); }));
    tables.runFor(19.9);
    EXPECT_FALSE(alone.table().called("startFakeMultiPlayerGame"));
    EXPECT_TRUE(alone.net().isConnected());
    tables.runFor(0.2);
    EXPECT_TRUE(alone.table().called("startFakeMultiPlayerGame"));
    ASSERT_TRUE(tables.settle([&] { return !alone.net().isConnected(); }));
    // Half a second of further frames gives a late failure callback the chance to show up before
    // the records are searched.
    tables.runFor(0.5);
    EXPECT_FALSE(alone.seated());
    for (const std::string& call : alone.table().mCalls) {
        // These calls are recorded with their dialog text appended, so a substring search is
        // needed; called() compares whole lines.
        EXPECT_EQ(call.find("onConnectionFailed"), std::string::npos) << call;
        EXPECT_EQ(call.find("onDisconnectedFromServer"), std::string::npos) << call;
    }
}

// Again 20.1 s in total, 1170 frames and then 36. Ben's arrival is awaited with time held still,
// so it neither shortens nor extends the master's wait.
TEST(Matchmaking, TwoPeopleAtATableForFourAreSeatedWithComputerSeatsThreeAndFourAfterTheWait) {
    OnlineTables tables;
    NetClient& master = tables.connect("Ann", 4);
    ASSERT_TRUE(tables.settle([&] { return inRoom(master); }));
    NetClient& other = tables.connect("Ben", 4);
    ASSERT_TRUE(tables.settle([&] { return master.net().roomPlayerCount() == 2; }));
    tables.runFor(19.5);
    EXPECT_FALSE(master.seated());
    tables.runFor(0.6);
    ASSERT_TRUE(tables.settle([&] { return other.seated(); }));
    EXPECT_TRUE(master.table().called("updateJoinedPlayers 1 2 3c 4c"));
    // Seats run on from the local player and wrap round, so Ben, who is 2, sees the computer seats
    // 3 and 4 next and Ann last. The "c" marks a seat with no actor behind it.
    EXPECT_TRUE(other.table().called("updateJoinedPlayers 2 3c 4c 1"));
    // The wait ran out, and is over once the table is seated: the next table's connection
    // must not read it as its own.
    EXPECT_FALSE(master.net().mIsTimeout);
    EXPECT_FALSE(other.table().called("startFakeMultiPlayerGame"));
}

TEST(Matchmaking, AServiceThatCannotBeReachedShowsTheConnectionDialogOnce) {
    struct Case {
        const char* what;
        std::string address;
        const char* logged;
        InfoText text; // a service out of reach is named; no game was lost
    };
    const Case cases[] = {
        {"nobody listens", "ws://127.0.0.1:" + std::to_string(velmora::testing::closedLoopbackPort()) + "/v1",
         "connecting to the room service failed", SERVICE_UNREACHABLE_TEXT},
        {"not an address", "http://127.0.0.1/v1", "is not ws:// or wss://host:port/path", CONNECTION_FAILED_TEXT},
    };
    // Each case builds its own server and client, so the count of one dialog cannot include a call
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnlineTables tables;
        NetClient& client = tables.add("Ann", 2);
        // Replaces the loopback address that the NetClient constructor stored, which has to happen
        // before initNetwork.
        client.app().settings().set(ROOMS_ADDRESS_KEY, c.address);
        client.net().initNetwork(false);
        const std::string dialog =
            std::string("onConnectionFailed ") + c.text.title + " / " + c.text.message;
        ASSERT_TRUE(tables.settle([&] { return client.table().called(dialog); }));
        // Running on after the first dialog is what makes the count below meaningful: a repeated
        // report within that half second would raise it to 2.
        tables.runFor(0.5);
        EXPECT_EQ(client.table().countOf(dialog), 1);
        EXPECT_TRUE(client.net().mErrorShown);
        EXPECT_TRUE(client.logged(c.logged));
    }
}

TEST(NetManagerInstance, ASecondComponentInTheSameAppDestroysItsOwnObject) {
    OnlineTables tables;
    NetClient& client = tables.add("Ann", 2);
    EXPECT_EQ(NetManager::instance(client.app()), &client.net());
    engine::SceneObject& second = client.app().createObject("SecondTable");
    second.addComponent<NetManager>();
    // The duplicate removes its object within this one step, so the lookup below finds nothing
    // while the first manager stays the app's instance.
    client.app().step();
    EXPECT_EQ(client.app().scene().find("SecondTable"), nullptr);
    EXPECT_EQ(NetManager::instance(client.app()), &client.net());
    EXPECT_TRUE(client.logged("a second NetManager on \"SecondTable\" destroys its object"));
}

} // namespace
} // namespace velmora::testing
