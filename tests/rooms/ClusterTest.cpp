// Several nodes on one Redis: seats claimed in one step however many nodes race, rooms
// found by name from any node (the client follows the redirect unseen), apps and
// versions kept apart, names unique across nodes, and a node that dies leaving the
// shared lobby while the others go on.
#include "RoomsTestSupport.h"

#include "rooms/server/cluster/RedisConnection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace velmora::rooms::testing {
namespace {

class ClusterTest : public ::testing::Test {
protected:
    TestServer mCluster{{}, 2, 3};
};

TEST_F(ClusterTest, TwentyClientsOnThreeNodesRaceForFourSeats) {
    raceTwentyForFourSeats(mCluster); // the clients take the nodes in turn
}

TEST_F(ClusterTest, APrivateRoomMadeOnOneNodeIsJoinedByNameFromAnother) {
    TestClient host, guest, seeker;
    ASSERT_TRUE(host.connect(mCluster.port(0), "host"));
    ASSERT_TRUE(guest.connect(mCluster.port(2), "guest"));
    ASSERT_TRUE(seeker.connect(mCluster.port(1), "seeker"));
    CreateOptions secret = roomNamed("4711", 4);
    secret.visible = false;
    ASSERT_TRUE(host.create(secret));

    seeker->joinRandom(nlohmann::json::object(), 0);
    EXPECT_TRUE(seeker.next(RoomEventKind::JoinRandomFailed)); // not listed

    ASSERT_TRUE(guest.join("4711"));
    EXPECT_EQ(guest->room().players.size(), 2u);
    EXPECT_EQ(guest->room().master, host->localActor());
    auto arrived = host.next(RoomEventKind::PlayerJoined);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->player.nick, "guest");
    // Calls flow both ways once the guest sits in the room's node.
    guest->call(CallTargets::Master, "hello", {1});
    auto call = host.next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->actor, guest->localActor());
    host->call(CallTargets::Others, "welcome", {2});
    EXPECT_TRUE(guest.next(RoomEventKind::Call));
}

TEST_F(ClusterTest, VersionsStayApartAndNamesAreUniqueAcrossNodes) {
    TestClient six, seven, sixElsewhere;
    ASSERT_TRUE(six.connect(mCluster.port(0), "six", "v6.0"));
    ASSERT_TRUE(seven.connect(mCluster.port(1), "seven", "v7.0"));
    ASSERT_TRUE(sixElsewhere.connect(mCluster.port(2), "other", "v6.0"));
    CreateOptions rummy = roomNamed("same", 4);
    rummy.props = {{"RUMMY", 4}};
    rummy.lobbyProps = {"RUMMY"};
    ASSERT_TRUE(six.create(rummy));

    seven->joinRoom("same");
    auto missing = seven.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, "notFound");
    seven->joinRandom({{"RUMMY", 4}}, 4);
    EXPECT_TRUE(seven.next(RoomEventKind::JoinRandomFailed));
    seven->joinOrCreate(roomNamed("same", 4));
    auto own = seven.next(RoomEventKind::Joined);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->created);

    sixElsewhere->createRoom(roomNamed("same", 4));
    auto taken = sixElsewhere.next(RoomEventKind::CreateFailed);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->code, "exists");
    sixElsewhere->joinRandom({{"RUMMY", 4}}, 4);
    auto matched = sixElsewhere.next(RoomEventKind::Joined);
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->room.name, "same");
    EXPECT_EQ(matched->room.players.size(), 2u);
}

// One node runs as a process of its own so it can be killed outright.
TEST(ClusterNodeDeathTest, AKilledNodeLeavesTheLobbyAndTheOthersGoOn) {
    RedisProcess redis;
    ASSERT_FALSE(redis.start());
    ServerOptions options;
    options.port = 0;
    options.cluster.redisUrl = redis.url();
    RoomServer survivor(options);
    ASSERT_FALSE(survivor.start());
    ChildProcess doomedNode;
    std::string listening;
    ASSERT_FALSE(doomedNode.start(VELMORA_ROOMS_PROGRAM,
                                  {"--port", "0", "--cluster", redis.url(), "--quiet"}, &listening));
    auto colon = listening.rfind(':');
    ASSERT_NE(colon, std::string::npos) << listening;
    auto doomedPort = static_cast<std::uint16_t>(std::stoi(listening.substr(colon + 1)));

    {
        TestClient doomedHost;
        ASSERT_TRUE(doomedHost.connect(doomedPort, "doomed"));
        CreateOptions rummy = roomNamed("doomed", 4);
        rummy.props = {{"RUMMY", 4}};
        rummy.lobbyProps = {"RUMMY"};
        ASSERT_TRUE(doomedHost.create(rummy));
        doomedNode.stop(SIGKILL);
    }

    RedisConnection lobby({"127.0.0.1", redis.port()});
    auto roomsListed = [&] {
        auto keys = lobby.command({"KEYS", "vr:room:*"});
        return keys ? keys.value().elements.size() : 0u;
    };
    EXPECT_TRUE(waitUntil([&] { return roomsListed() == 0; })) << "still listed";

    TestClient seeker, friendOfSeeker;
    ASSERT_TRUE(seeker.connect(survivor.port(), "seeker"));
    ASSERT_TRUE(friendOfSeeker.connect(survivor.port(), "friend"));
    seeker->joinRoom("doomed");
    auto gone = seeker.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code, "notFound");
    seeker->joinRandom({{"RUMMY", 4}}, 4);
    EXPECT_TRUE(seeker.next(RoomEventKind::JoinRandomFailed));
    // The name is free again and the surviving node serves as before.
    ASSERT_TRUE(seeker.create(roomNamed("doomed", 4)));
    ASSERT_TRUE(friendOfSeeker.join("doomed"));
}

} // namespace
} // namespace velmora::rooms::testing
