// Three nodes and one Redis on loopback, and each of the faults a cluster meets: Redis
// stalling, a node frozen and thawed, Redis restarted empty, Redis dropping every
// client's connection, Redis gone. The lobby heals, rooms under way go on, no event
// loop waits for Redis, and a connection holds one seat elsewhere at a time.
#include "RoomsTestSupport.h"

#include "rooms/server/cluster/RedisConnection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace velmora::rooms::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::uint16_t portOf(const std::string& redisUrl) {
    return static_cast<std::uint16_t>(parseRedisUrl(redisUrl).value().port);
}

// What the shared lobby holds, read straight from Redis.
class LobbyProbe {
public:
    explicit LobbyProbe(std::uint16_t port) : mRedis({"127.0.0.1", port}) {}

    std::size_t rooms() {
        auto keys = mRedis.command({"KEYS", "vr:room:*"});
        std::size_t count = 0;
        if (keys) {
            for (const RedisValue& key : keys.value().elements) {
                count += key.text.ends_with(":tickets") ? 0 : 1;
            }
        }
        return count;
    }
    bool listed(const std::string& name) {
        auto keys = mRedis.command({"KEYS", "vr:room:*:" + name});
        return keys && !keys.value().elements.empty();
    }
    long long members(const std::string& name) {
        auto keys = mRedis.command({"KEYS", "vr:room:*:" + name});
        if (!keys || keys.value().elements.empty()) {
            return -1;
        }
        auto members = mRedis.command({"HGET", keys.value().elements[0].text, "members"});
        return members && !members.value().isNil() ? std::stoll(members.value().text) : -1;
    }
    Result<RedisValue> command(const std::vector<std::string>& arguments) {
        return mRedis.command(arguments);
    }

private:
    RedisConnection mRedis;
};

// Puts Redis to sleep for `seconds` (DEBUG SLEEP) from a thread of its own, and returns
// once Redis has stopped answering; joining the thread waits until it wakes.
std::jthread stallRedis(const std::string& redisUrl, int seconds) {
    std::uint16_t port = portOf(redisUrl);
    std::jthread sleeper([port, seconds] {
        RedisConnection redis({"127.0.0.1", port}, std::chrono::seconds(10));
        redis.command({"DEBUG", "SLEEP", std::to_string(seconds)});
    });
    RedisConnection probe({"127.0.0.1", port}, std::chrono::milliseconds(100));
    EXPECT_TRUE(waitUntil([&] { return !probe.command({"PING"}); })) << "Redis never stalled";
    return sleeper;
}

// The longest a member waited for its pong, of ten pings one after the other (a ping
// never answered counts as forever).
Clock::duration slowestOfTenPings(RawClient& member) {
    Clock::duration slowest{};
    for (int i = 0; i < 10; ++i) {
        Clock::time_point sent = Clock::now();
        member.sendJson({{"op", "ping"}, {"t", i}});
        if (!member.readOp("pong")) {
            return Clock::duration::max();
        }
        slowest = std::max(slowest, Clock::now() - sent);
    }
    return slowest;
}

std::uint16_t portOfUrl(const std::string& wsUrl) {
    auto colon = wsUrl.rfind(':');
    return static_cast<std::uint16_t>(std::stoi(wsUrl.substr(colon + 1)));
}

class ClusterFaultTest : public ::testing::Test {
protected:
    TestServer mCluster{{}, 2, 3};
    LobbyProbe mLobby{portOf(mCluster.redisUrl())};

    // A host on each node with a room of its own: "NAME-0" on node 0, and so on.
    void hostOnEveryNode(const std::string& name, TestClient (&hosts)[3]) {
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(hosts[i].connect(mCluster.port(i), "host" + std::to_string(i)));
            ASSERT_TRUE(hosts[i].create(roomNamed(name + "-" + std::to_string(i), 4)));
        }
    }
    // A guest from the next node joins each of them, by name.
    void everyRoomIsJoinedFromAnotherNode(const std::string& name) {
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            TestClient guest;
            ASSERT_TRUE(guest.connect(mCluster.port((i + 1) % 3), "guest"));
            guest->joinRoom(name + "-" + std::to_string(i));
            auto joined = guest.next(RoomEventKind::Joined);
            ASSERT_TRUE(joined) << (guest.all(RoomEventKind::JoinFailed).empty()
                                        ? "no answer"
                                        : guest.all(RoomEventKind::JoinFailed).back().code);
            EXPECT_EQ(joined->room.players.size(), 2u);
        }
    }
};

// DEBUG SLEEP: every node misses its beats, and none of them is gone. No room leaves the
// lobby, and a member's pings are answered at once while another client's join waits.
TEST_F(ClusterFaultTest, ARedisThatStallsLosesNoRoomAndFreezesNoConnection) {
    TestClient hosts[3];
    hostOnEveryNode("stall", hosts);
    RawClient member(mCluster.port(0));
    ASSERT_TRUE(member.hello());
    member.sendJson({{"op", "createRoom"}, {"room", "pinged"}});
    ASSERT_TRUE(member.readOp("joined"));

    std::jthread sleeper = stallRedis(mCluster.redisUrl(), 4);
    TestClient joiner;
    ASSERT_TRUE(joiner.connect(mCluster.port(0), "joiner"));
    joiner->joinRoom("pinged"); // waits for Redis on node 0's queue

    Clock::duration slowest = slowestOfTenPings(member);
    EXPECT_LT(slowest, 300ms) << "a ping waited for Redis";
    sleeper.join();

    EXPECT_TRUE(joiner.waitFor([&] {
        return !joiner.all(RoomEventKind::Joined).empty() ||
               !joiner.all(RoomEventKind::JoinFailed).empty();
    }));
    everyRoomIsJoinedFromAnotherNode("stall");
    EXPECT_EQ(mLobby.rooms(), 4u);
}

// Seats given back while Redis stalls: their room's news waits for the count (at most a
// moment), the thread does not. On one thread, three guests leave one room while a member
// of another room pings: the pings are answered at once, and the room still ends right.
TEST(ClusterSeatCountTest, LeavesWhileRedisStallsHoldNoOtherRoomOnTheirThread) {
    TestServer cluster({}, 1, 2);
    LobbyProbe lobby(portOf(cluster.redisUrl()));
    TestClient host;
    TestClient guests[3];
    ASSERT_TRUE(host.connect(cluster.port(0), "host"));
    ASSERT_TRUE(host.create(roomNamed("leaving", 4)));
    for (TestClient& guest : guests) {
        ASSERT_TRUE(guest.connect(cluster.port(0), "guest"));
        ASSERT_TRUE(guest.join("leaving"));
    }
    RawClient member(cluster.port(0));
    ASSERT_TRUE(member.hello());
    member.sendJson({{"op", "createRoom"}, {"room", "other"}});
    ASSERT_TRUE(member.readOp("joined"));

    std::jthread sleeper = stallRedis(cluster.redisUrl(), 2);
    for (TestClient& guest : guests) {
        ASSERT_TRUE(guest->leaveRoom());
    }
    Clock::duration slowest = slowestOfTenPings(member);
    EXPECT_LT(slowest, 150ms) << "a ping waited for another room's seats to be counted";

    for (TestClient& guest : guests) {
        EXPECT_TRUE(guest.next(RoomEventKind::Left));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(host.next(RoomEventKind::PlayerLeft)) << i;
    }
    EXPECT_EQ(host->room().players.size(), 1u);
    sleeper.join();
    EXPECT_TRUE(waitUntil([&] { return lobby.members("leaving") == 1; }))
        << "members " << lobby.members("leaving");
}

// Redis comes back with nothing in it: every node asserts its rooms again, with their
// seats, and their names stay theirs.
TEST_F(ClusterFaultTest, RoomsAreFoundAgainAfterRedisRestartsEmpty) {
    TestClient hosts[3];
    hostOnEveryNode("restart", hosts);
    ASSERT_EQ(mLobby.rooms(), 3u);
    RedisProcess& redis = mCluster.redis();
    ASSERT_FALSE(redis.restart());
    LobbyProbe lobby(redis.port());
    ASSERT_TRUE(waitUntil([&] { return lobby.rooms() == 3; })) << lobby.rooms() << " listed";
    EXPECT_EQ(lobby.members("restart-0"), 1);

    TestClient rival;
    ASSERT_TRUE(rival.connect(mCluster.port(2), "rival"));
    rival->createRoom(roomNamed("restart-0", 4));
    auto taken = rival.next(RoomEventKind::CreateFailed);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->code, "exists");
    everyRoomIsJoinedFromAnotherNode("restart");
}

// CLIENT KILL drops every node's connection: the next command of each node, a seat given
// up included, is sent again on a new connection instead of being lost.
TEST_F(ClusterFaultTest, CommandsMeetingADroppedConnectionAreSentAgain) {
    TestClient host, guest, friendOfHost;
    ASSERT_TRUE(host.connect(mCluster.port(0), "host"));
    ASSERT_TRUE(host.create(roomNamed("kill", 2)));
    ASSERT_TRUE(guest.connect(mCluster.port(1), "guest"));
    ASSERT_TRUE(guest.join("kill"));
    ASSERT_EQ(mLobby.members("kill"), 2);

    ASSERT_TRUE(mLobby.command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"}));
    ASSERT_TRUE(guest->leaveRoom());
    ASSERT_TRUE(guest.next(RoomEventKind::Left));
    EXPECT_TRUE(waitUntil([&] { return mLobby.members("kill") == 1; }))
        << "members " << mLobby.members("kill");

    ASSERT_TRUE(mLobby.command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"}));
    ASSERT_TRUE(friendOfHost.connect(mCluster.port(2), "friend"));
    friendOfHost->joinRoom("kill"); // the first command of node 2 since the kill
    auto joined = friendOfHost.next(RoomEventKind::Joined);
    ASSERT_TRUE(joined) << (friendOfHost.all(RoomEventKind::JoinFailed).empty()
                                ? "no answer"
                                : friendOfHost.all(RoomEventKind::JoinFailed).back().code);
    EXPECT_EQ(joined->room.players.size(), 2u);
}

// Redis gone: the room under way goes on, joins are refused at once, and once Redis is
// back the lobby holds the room again.
TEST_F(ClusterFaultTest, AnOutageRefusesJoinsAtOnceAndLeavesRoomsUnderWayAlone) {
    TestClient host, guest;
    ASSERT_TRUE(host.connect(mCluster.port(0), "host"));
    ASSERT_TRUE(host.create(roomNamed("outage", 4)));
    ASSERT_TRUE(guest.connect(mCluster.port(1), "guest"));
    ASSERT_TRUE(guest.join("outage"));
    RedisProcess& redis = mCluster.redis();
    ::kill(redis.pid(), SIGSTOP); // it neither answers nor refuses

    TestClient seeker;
    ASSERT_TRUE(seeker.connect(mCluster.port(2), "seeker"));
    ASSERT_TRUE(waitUntil(
        [&] {
            seeker->joinRandom(json::object(), 0);
            auto refused = seeker.next(RoomEventKind::JoinRandomFailed);
            return refused && refused->code == "clusterUnavailable";
        },
        {}, 15s));
    Clock::time_point asked = Clock::now();
    seeker->joinRoom("outage");
    auto refused = seeker.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "clusterUnavailable");
    EXPECT_LT(Clock::now() - asked, 500ms);

    guest->call(CallTargets::Master, "still", {1});
    auto call = host.next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "still");

    ::kill(redis.pid(), SIGCONT);
    TestClient late;
    ASSERT_TRUE(late.connect(mCluster.port(2), "late"));
    ASSERT_TRUE(waitUntil([&] {
        late->joinRoom("outage");
        return late.next(RoomEventKind::Joined, 2s).has_value();
    }));
    EXPECT_EQ(late->room().players.size(), 3u);
}

// One connection asking again and again holds one seat, not one per ask, so a friend
// still finds the last seat free; and a redirect to a room that is gone says so.
TEST_F(ClusterFaultTest, AConnectionHoldsOneSeatElsewhereAtATime) {
    TestClient host, friendOfHost;
    ASSERT_TRUE(host.connect(mCluster.port(0), "host"));
    ASSERT_TRUE(host.create(roomNamed("holds", 3)));
    RawClient greedy(mCluster.port(1));
    greedy.setFollowRedirects(false);
    ASSERT_TRUE(greedy.hello());
    std::optional<json> redirect;
    for (int i = 0; i < 3; ++i) {
        greedy.sendJson({{"op", "joinRoom"}, {"room", "holds"}});
        redirect = greedy.readOp("redirect");
        ASSERT_TRUE(redirect) << i;
    }
    EXPECT_EQ(mLobby.command({"ZCARD", "vr:holds"}).value().integer, 1);
    ASSERT_TRUE(friendOfHost.connect(mCluster.port(2), "friend"));
    ASSERT_TRUE(friendOfHost.join("holds")) << "the greedy client holds every seat";

    // The room goes while the greedy client moves: the node it reaches says so.
    ASSERT_TRUE(host->leaveRoom());
    ASSERT_TRUE(friendOfHost->leaveRoom());
    ASSERT_TRUE(waitUntil([&] { return !mLobby.listed("holds"); }));
    RawClient moved(portOfUrl((*redirect)["url"]));
    ASSERT_TRUE(moved.hello());
    moved.sendJson({{"op", "joinRoom"}, {"room", "holds"}, {"ticket", (*redirect)["ticket"]}});
    auto gone = moved.readOp("joinFailed");
    ASSERT_TRUE(gone);
    EXPECT_EQ((*gone)["code"], "notFound");
    EXPECT_NE((*gone)["message"].get<std::string>().find("not on this node"), std::string::npos);
}

// A node frozen past the heartbeat's deadline is given up, and its rooms with it; once
// it runs again it lists them again. A name another node took meanwhile stays that
// node's: whoever asks for it, on any node, lands in the one room of that name, while
// the thawed node's own room plays on.
TEST(ClusterFrozenNodeTest, AThawedNodeListsItsRoomsAgainAndTakesNoNameBack) {
    TestServer others({}, 2, 2);
    LobbyProbe lobby(portOf(others.redisUrl()));
    ChildProcess frozen;
    std::string listening;
    ASSERT_FALSE(frozen.start(VELMORA_ROOMS_PROGRAM,
                              {"--port", "0", "--cluster", others.redisUrl(), "--quiet"},
                              &listening));
    auto frozenPort = portOfUrl(listening);
    TestClient thawHost, takenHost, takenGuest;
    ASSERT_TRUE(thawHost.connect(frozenPort, "thaw host"));
    ASSERT_TRUE(thawHost.create(roomNamed("thaw", 4)));
    ASSERT_TRUE(takenHost.connect(frozenPort, "first host"));
    ASSERT_TRUE(takenHost.create(roomNamed("taken", 4)));
    ASSERT_TRUE(takenGuest.connect(frozenPort, "first guest"));
    ASSERT_TRUE(takenGuest.join("taken"));

    ::kill(frozen.pid(), SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return lobby.rooms() == 0; })) << "never given up";
    TestClient impostor;
    ASSERT_TRUE(impostor.connect(others.port(1), "second host"));
    ASSERT_TRUE(impostor.create(roomNamed("taken", 4)));
    ::kill(frozen.pid(), SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return lobby.listed("thaw"); })) << "never listed again";

    TestClient guest;
    ASSERT_TRUE(guest.connect(others.port(0), "guest"));
    ASSERT_TRUE(guest.join("thaw"));
    EXPECT_EQ(guest->room().players.size(), 2u);
    for (std::uint16_t port : {others.port(0), frozenPort}) {
        SCOPED_TRACE(port);
        TestClient seeker;
        ASSERT_TRUE(seeker.connect(port, "seeker"));
        ASSERT_TRUE(seeker.join("taken"));
        ASSERT_FALSE(seeker->room().players.empty());
        EXPECT_EQ(seeker->room().players.front().nick, "second host");
    }
    takenGuest->call(CallTargets::Master, "still", {1});
    auto call = takenHost.next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "still");
}

} // namespace
} // namespace velmora::rooms::testing
