// Private tables over the real room server: the creator's four-digit code, friends
// joining by it, a table that starts only when every seat is taken, codes that name no
// table, a code that is taken already, and random matchmaking that never finds one.
#include "NetTestSupport.h"

#include "net/RoomSettings.h"
#include "core/GameMode.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

bool inRoom(NetClient& client) {
    return client.net().roomClient().inRoom();
}

// Mode and code must be in place before initNetwork, which starts the connection using them. The
// returned client may still be connecting, so callers settle on inRoom or on a table call before
// checking anything. The tables object owns the client; the reference is only borrowed.
NetClient& privateClient(OnlineTables& tables, const std::string& name, int seats,
                         const std::string& code) {
    NetClient& client = tables.add(name, seats);
    client.table().mMode = GameMode::PRIVATE_TABLE;
    client.net().mRoomCode = code;
    client.net().initNetwork(false);
    return client;
}

TEST(PrivateTable, FriendsJoinByTheCreatorsCodeAndTheTableStartsWhenEverySeatIsTaken) {
    OnlineTables tables;
    NetClient& creator = privateClient(tables, "Ann", 3, "");
    ASSERT_TRUE(tables.settle([&] { return inRoom(creator); }));
    // Read only once the creator is in its room, since the code can still change until then when a
    // drawn one is taken.
    const std::string code = creator.net().mRoomCode;
    EXPECT_TRUE(isRoomCode(code)) << code;
    EXPECT_EQ(creator.table().mCalls.front(), "showPrivateRoomCode " + code);
    EXPECT_EQ(creator.net().roomClient().room().name, code);
    // A negative timeout is also what backgroundTimeoutOnPause gives for a private table that has
    // not begun.
    EXPECT_EQ(creator.net().roomClient().backgroundTimeout(), -1.0);

    NetClient& second = privateClient(tables, "Ben", 3, code);
    // Waiting here fixes the join order, so Ben is actor 2 and Cai becomes actor 3, which the
    // seating check below relies on.
    ASSERT_TRUE(tables.settle([&] { return creator.net().roomPlayerCount() == 2; }));
    tables.runFor(60.0); // no wait limit: two of three do not start
    EXPECT_FALSE(creator.seated());
    EXPECT_FALSE(second.seated());

    NetClient& third = privateClient(tables, "Cai", 3, code);
    // The shoe order reaches the third client last, so waiting for it keeps the checks below from
    // running too early.
    ASSERT_TRUE(tables.settle([&] {
        return creator.seated() && second.seated() && third.table().called("updateCardIndices");
    }));
    EXPECT_TRUE(creator.table().called("closeShareDialog"));
    // Each client sits at its own seat 1 and the ids follow round the table: actor 3 sees 3, then
    // 1, then 2.
    EXPECT_TRUE(third.table().called("updateJoinedPlayers 3 1 2"));
    EXPECT_FALSE(second.table().called("showPrivateRoomCode " + code));
}

TEST(PrivateTable, ACodeThatNamesNoTableShowsTheJoinFailure) {
    OnlineTables tables;
    struct Case {
        const char* code;
        bool reachesTheService;
    };
    // 4321 is well formed but nobody opened it, so the service has to answer. The other three are
    // turned down by the client itself, 0999 because of its leading zero although it has four
    // digits.
    for (const Case& c : {Case{"4321", true}, Case{"12a4", false}, Case{"0999", false},
                          Case{"../x", false}}) {
        SCOPED_TRACE(c.code);
        NetClient& joiner = privateClient(tables, "Ben", 2, c.code);
        ASSERT_TRUE(tables.settle([&] { return joiner.table().called("onPrivateJoinRoomFailed 1"); }));
        // Both kinds of failure end in the same table call, so only this log line tells them
        // apart.
        EXPECT_EQ(joiner.logged("is not a private table code"), !c.reachesTheService);
        EXPECT_FALSE(inRoom(joiner));
    }
}

TEST(PrivateTable, ACodeThatIsTakenAlreadyMakesTheCreatorDrawAnother) {
    OnlineTables tables;
    NetClient& creator = tables.add("Ann", 2);
    creator.table().mMode = GameMode::PRIVATE_TABLE;
    creator.app().random().seed(11);
    // A second generator with the same seed predicts the creator's first draw. This holds only
    // while the creator draws its code before any other number and over the same range.
    const std::string first = std::to_string(engine::Random(11).range(LOWEST_ROOM_CODE, HIGHEST_ROOM_CODE + 1));

    NetClient& squatter = tables.add("Ben", 2);
    squatter.table().mMode = GameMode::OFFLINE; // connects and stays in the lobby
    squatter.net().initNetwork(false);
    ASSERT_TRUE(tables.settle([&] { return squatter.net().isConnected(); }));
    rooms::CreateOptions taken;
    taken.room = first;
    taken.maxPlayers = 2;
    squatter.net().roomClient().createRoom(taken);
    // The squatter must hold the room before the creator connects, or the first code would still
    // be free and no second draw would happen.
    ASSERT_TRUE(tables.settle([&] { return inRoom(squatter); }));

    creator.net().initNetwork(false);
    ASSERT_TRUE(tables.settle([&] { return inRoom(creator); }));
    const std::string code = creator.net().mRoomCode;
    EXPECT_NE(code, first);
    EXPECT_EQ(creator.net().roomClient().room().name, code);
    // The first code is shown before the service refuses it, so the table sees both and the last
    // one shown has to be the valid one.
    EXPECT_TRUE(creator.table().called("showPrivateRoomCode " + first));
    EXPECT_EQ(creator.table().mCalls.back(), "showPrivateRoomCode " + code);
}

TEST(PrivateTable, RandomMatchmakingNeverFindsAPrivateTable) {
    OnlineTables tables;
    NetClient& creator = privateClient(tables, "Ann", 2, "");
    ASSERT_TRUE(tables.settle([&] { return inRoom(creator); }));
    // Same seat count, and the private room still has one place free, so neither size nor a full
    // room explains why the two stay apart.
    NetClient& random = tables.connect("Ben", 2);
    ASSERT_TRUE(tables.settle([&] { return inRoom(random); }));
    EXPECT_NE(random.net().roomClient().room().name, creator.net().roomClient().room().name);
    EXPECT_EQ(creator.net().roomPlayerCount(), 1);
}

} // namespace
} // namespace velmora::testing
