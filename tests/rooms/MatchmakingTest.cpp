// Matchmaking and the ways into a room: random joins by lobby property and size, the
// oldest match first, apps and versions kept apart, and every join failure code.
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

namespace velmora::rooms::testing {
namespace {

// Uses the seat count twice, as the room's size and as the value of RUMMY, and lists RUMMY for the
// lobby so that a random join can match on it.
CreateOptions rummyRoom(const std::string& name, int seats) {
    CreateOptions options = roomNamed(name, seats);
    options.props = {{"RUMMY", seats}};
    options.lobbyProps = {"RUMMY"};
    return options;
}

// Each test gets its own server, so room names and counts never carry over from one test to the
// next.
class MatchmakingTest : public ::testing::Test {
protected:
    TestServer mServer;
};

TEST_F(MatchmakingTest, JoinRandomMatchesPropertyAndSizeAndTakesTheOldest) {
    TestClient three, fourOld, fourNew, seeker;
    ASSERT_TRUE(three.connect(mServer.port(), "three"));
    ASSERT_TRUE(fourOld.connect(mServer.port(), "old"));
    ASSERT_TRUE(fourNew.connect(mServer.port(), "new"));
    ASSERT_TRUE(seeker.connect(mServer.port(), "seeker"));
    // create() waits until the creator is in its room, so the rooms' ages are certain: three, then
    // fourOld, then fourNew.
    ASSERT_TRUE(three.create(rummyRoom("three", 3)));
    ASSERT_TRUE(fourOld.create(rummyRoom("fourOld", 4)));
    ASSERT_TRUE(fourNew.create(rummyRoom("fourNew", 4)));

    // Two rooms fit and the older must win. The three-seat room is older still, so a search that
    // went by age without checking property and size would land there.
    seeker->joinRandom({{"RUMMY", 4}}, 4);
    auto joined = seeker.next(RoomEventKind::Joined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->room.name, "fourOld");
    EXPECT_FALSE(joined->created);
    // The creator holds actor number 1 and the master role, and the seeker is the second to
    // arrive.
    EXPECT_EQ(joined->room.localActor, 2);
    EXPECT_EQ(joined->room.master, 1);
    ASSERT_EQ(joined->room.players.size(), 2u);
    EXPECT_EQ(joined->room.players[0].nick, "old");
    EXPECT_EQ(joined->room.players[1].nick, "seeker");
    auto seen = fourOld.next(RoomEventKind::PlayerJoined);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->player.actor, 2);
    EXPECT_EQ(seen->player.nick, "seeker");
}

TEST_F(MatchmakingTest, JoinRandomFailsWithNoMatch) {
    TestClient host, seeker;
    ASSERT_TRUE(host.connect(mServer.port(), "host"));
    ASSERT_TRUE(seeker.connect(mServer.port(), "seeker"));
    ASSERT_TRUE(host.create(rummyRoom("four", 4)));

    struct Case {
        nlohmann::json expected;
        int maxPlayers;
    };
    // One criterion at a time is wrong: a RUMMY value no room has, with any size allowed; the
    // right value with size 3 instead of 4; and a property the room does not carry.
    for (const Case& c : {Case{{{"RUMMY", 3}}, 0}, Case{{{"RUMMY", 4}}, 3},
                          Case{{{"OTHER", 1}}, 4}}) {
        seeker->joinRandom(c.expected, c.maxPlayers);
        auto failed = seeker.next(RoomEventKind::JoinRandomFailed);
        ASSERT_TRUE(failed) << c.expected.dump();
        EXPECT_EQ(failed->code, "noMatch");
    }
    // maxPlayers 0 takes any size.
    seeker->joinRandom({{"RUMMY", 4}}, 0);
    // This join succeeds against the same room, which shows it was available all along and that
    // the criteria caused the refusals above.
    EXPECT_TRUE(seeker.next(RoomEventKind::Joined));
}

TEST_F(MatchmakingTest, OnlyLobbyPropertiesAreMatched) {
    TestClient host, seeker;
    ASSERT_TRUE(host.connect(mServer.port(), "host"));
    ASSERT_TRUE(seeker.connect(mServer.port(), "seeker"));
    CreateOptions options = roomNamed("hidden", 4);
    options.props = {{"RUMMY", 4}}; // not listed for the lobby
    ASSERT_TRUE(host.create(options));
    // Value and size both fit this room, so the missing lobby listing is the one thing that can
    // make the join fail.
    seeker->joinRandom({{"RUMMY", 4}}, 4);
    EXPECT_TRUE(seeker.next(RoomEventKind::JoinRandomFailed));
}

TEST_F(MatchmakingTest, ClosedInvisibleAndFullRoomsAreNotMatched) {
    TestClient host, second, seeker;
    ASSERT_TRUE(host.connect(mServer.port(), "host"));
    ASSERT_TRUE(second.connect(mServer.port(), "second"));
    ASSERT_TRUE(seeker.connect(mServer.port(), "seeker"));
    ASSERT_TRUE(host.create(rummyRoom("table", 2)));

    struct Case {
        const char* what;
        RoomChange change;
    };
    // Each change sets a single flag and leaves the other as it was, so every case tests one
    // reason for being passed over.
    RoomChange closed;
    closed.open = false;
    RoomChange hidden;
    hidden.visible = false;
    for (const Case& c : {Case{"closed", closed}, Case{"invisible", hidden}}) {
        host->setRoom(c.change);
        // Host and seeker use separate connections, so nothing orders their requests. Waiting for
        // the host's own RoomChanged makes sure the server has applied the change before the
        // seeker asks.
        ASSERT_TRUE(host.next(RoomEventKind::RoomChanged)) << c.what;
        seeker->joinRandom({{"RUMMY", 2}}, 2);
        EXPECT_TRUE(seeker.next(RoomEventKind::JoinRandomFailed)) << c.what;
        // Both flags go back to true, so the next case starts from a room that can be matched.
        // Without this the invisible case would also be a closed one.
        RoomChange reopen;
        reopen.open = true;
        reopen.visible = true;
        host->setRoom(reopen);
        ASSERT_TRUE(host.next(RoomEventKind::RoomChanged)) << c.what;
    }
    // The table has two seats, so this join fills it while it is open and visible again.
    ASSERT_TRUE(second.join("table"));
    seeker->joinRandom({{"RUMMY", 2}}, 2);
    EXPECT_TRUE(seeker.next(RoomEventKind::JoinRandomFailed)) << "full";
    // An invisible room can still be joined by name; a closed one cannot.
    TestClient byName;
    ASSERT_TRUE(byName.connect(mServer.port(), "byName"));
    // A seat must be free before the join by name, or that join would fail because the room is
    // full, whatever its visibility.
    ASSERT_TRUE(second->leaveRoom());
    ASSERT_TRUE(second.next(RoomEventKind::Left));
    host->setRoom(hidden);
    ASSERT_TRUE(host.next(RoomEventKind::RoomChanged));
    EXPECT_TRUE(byName.join("table"));
}

TEST_F(MatchmakingTest, AppsAndVersionsNeverSeeEachOther) {
    // Each outsider differs from the host in one respect, the version or the app, so both are
    // shown to separate rooms on their own.
    TestClient host, otherVersion, otherApp, sameVersion;
    ASSERT_TRUE(host.connect(mServer.port(), "host", "v6.0"));
    ASSERT_TRUE(otherVersion.connect(mServer.port(), "v7", "v7.0"));
    ASSERT_TRUE(otherApp.connect(mServer.port(), "app", "v6.0", "another"));
    ASSERT_TRUE(sameVersion.connect(mServer.port(), "same", "v6.0"));
    ASSERT_TRUE(host.create(rummyRoom("CBRoom1", 4)));

    for (TestClient* outsider : {&otherVersion, &otherApp}) {
        (*outsider)->joinRandom({{"RUMMY", 4}}, 4);
        EXPECT_TRUE(outsider->next(RoomEventKind::JoinRandomFailed));
        (*outsider)->joinRoom("CBRoom1");
        auto failed = outsider->next(RoomEventKind::JoinFailed);
        ASSERT_TRUE(failed);
        // The answer is the one for a room that does not exist, so an outsider cannot tell that
        // the name is in use elsewhere.
        EXPECT_EQ(failed->code, "notFound");
        // The same name is free in another version's space.
        EXPECT_TRUE(outsider->create(rummyRoom("CBRoom1", 4)));
    }
    // By now three rooms are called CBRoom1, one in each space. The name alone would prove
    // nothing, so the check below goes by the nick of the first player.
    sameVersion->joinRandom({{"RUMMY", 4}}, 4);
    auto joined = sameVersion.next(RoomEventKind::Joined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->room.players.front().nick, "host");
}

TEST_F(MatchmakingTest, JoinFailuresCarryTheirCodes) {
    TestClient host, second, third;
    ASSERT_TRUE(host.connect(mServer.port(), "host"));
    ASSERT_TRUE(second.connect(mServer.port(), "second"));
    ASSERT_TRUE(third.connect(mServer.port(), "third"));
    ASSERT_TRUE(host.create(roomNamed("pair", 2)));

    // The plain request is used where a refusal is expected, because the create() and join()
    // helpers wait for a Joined event that would not come.
    second->createRoom(roomNamed("pair", 2));
    auto exists = second.next(RoomEventKind::CreateFailed);
    ASSERT_TRUE(exists);
    EXPECT_EQ(exists->code, "exists");

    second->joinRoom("nowhere");
    auto notFound = second.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->code, "notFound");

    // Host and second now hold both seats, which sets up the two refusals that follow.
    ASSERT_TRUE(second.join("pair"));
    third->joinRoom("pair");
    auto full = third.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->code, "full");
    // An existing room that is full makes joinOrCreate fail like a plain join; it does not open a
    // second room under the same name.
    third->joinOrCreate(roomNamed("pair", 2));
    auto fullToo = third.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(fullToo);
    EXPECT_EQ(fullToo->code, "full");

    // This frees a seat before the room is closed, so the code that comes back can be "closed" and
    // not "full".
    second->leaveRoom();
    ASSERT_TRUE(second.next(RoomEventKind::Left));
    RoomChange close;
    close.open = false;
    host->setRoom(close);
    // third asks over another connection, so the closing must have taken effect on the server
    // first.
    ASSERT_TRUE(host.next(RoomEventKind::RoomChanged));
    third->joinRoom("pair");
    auto closed = third.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, "closed");
}

TEST_F(MatchmakingTest, JoinOrCreateCreatesOnceThenJoins) {
    TestClient first, second;
    ASSERT_TRUE(first.connect(mServer.port(), "first"));
    ASSERT_TRUE(second.connect(mServer.port(), "second"));
    first->joinOrCreate(roomNamed("1234", 4));
    auto created = first.next(RoomEventKind::Joined);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->created);
    // Whoever creates the room is its master. The second identical request finds the room and
    // joins it as actor 2, with created false.
    EXPECT_EQ(created->room.master, created->room.localActor);
    second->joinOrCreate(roomNamed("1234", 4));
    auto joined = second.next(RoomEventKind::Joined);
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->created);
    EXPECT_EQ(joined->room.localActor, 2);
}

TEST_F(MatchmakingTest, AnEmptyNameGetsAUniqueRoomAndEmptyRoomsDisappear) {
    TestClient first, second;
    ASSERT_TRUE(first.connect(mServer.port(), "first"));
    ASSERT_TRUE(second.connect(mServer.port(), "second"));
    // An empty name asks for a generated one. Two such rooms must get different names, or the
    // second creation would collide with the first.
    ASSERT_TRUE(first.create(roomNamed("", 4)));
    ASSERT_TRUE(second.create(roomNamed("", 4)));
    EXPECT_FALSE(first->room().name.empty());
    EXPECT_NE(first->room().name, second->room().name);
    EXPECT_EQ(mServer.roomCount(), 2u);

    // The name is copied while the client is still in the room, because it is needed after the
    // room has gone.
    std::string name = first->room().name;
    first->leaveRoom();
    ASSERT_TRUE(first.next(RoomEventKind::Left));
    EXPECT_FALSE(first->inRoom());
    second->leaveRoom();
    ASSERT_TRUE(second.next(RoomEventKind::Left));
    // The count is polled, not read once, so the test does not rely on the rooms being gone at the
    // very moment Left arrives.
    EXPECT_TRUE(waitUntil([&] { return mServer.roomCount() == 0; }));
    // The name is free again: a new room, with actor numbers from 1.
    ASSERT_TRUE(second.create(roomNamed(name, 4)));
    // Number 1 shows that this is a fresh room: one that had survived would have gone on counting
    // from its earlier actors.
    EXPECT_EQ(second->localActor(), 1);
}

} // namespace
} // namespace velmora::rooms::testing
