// Connections coming and going: silent peers timing out, a crowd racing for four
// seats, failures reported as events, the server's shutdown, and the client's
// background timeout in virtual time.
#include "HandFramedClient.h"
#include "RoomsTestSupport.h"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace velmora::rooms::testing {
namespace {

// A timeout short enough to run out while the test waits; the other limits keep their defaults.
Limits shortTimeout() {
    Limits limits;
    limits.timeout = 300ms;
    return limits;
}

// The watcher holds the room and reports who left. The silent client and the live one sit in the
// same room under the same 300 ms limit, so the difference in their fate comes from answering
// pings alone.
TEST(ConnectionTest, ASilentClientTimesOutAndALiveOneStays) {
    TestServer server(shortTimeout());
    TestClient live, watcher;
    ASSERT_TRUE(live.connect(server.port(), "live"));
    ASSERT_TRUE(watcher.connect(server.port(), "watcher"));
    ASSERT_TRUE(watcher.create(roomNamed("quiet", 4)));
    ASSERT_TRUE(live.join("quiet"));
    RawClient silent(server.port());
    silent.hello("silent");
    silent.sendJson({{"op", "joinRoom"}, {"room", "quiet"}});
    // Reading the answer proves that the silent client has its seat before it goes quiet;
    // otherwise there would be no departure for the watcher to see.
    ASSERT_TRUE(silent.readOp("joined"));
    // From here on the raw client reads nothing, so it answers no ping.

    auto left = watcher.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    // Actors are numbered in the order they enter: the watcher made the room and is 1, the live
    // client is 2, the silent one 3.
    EXPECT_EQ(left->player.actor, 3);
    EXPECT_EQ(left->reason, "timeout");
    // The library client sent nothing itself all along, yet its pongs kept it there.
    EXPECT_NE(watcher->room().player(2), nullptr);
    EXPECT_TRUE(live->inRoom());
    EXPECT_TRUE(live.all(RoomEventKind::Disconnected).empty());
}

// The race that the cluster tests run across three nodes, here with all twenty clients on one
// server.
TEST(ConnectionTest, TwentyClientsRaceForFourSeats) {
    TestServer server({}, 4);
    raceTwentyForFourSeats(server);
}

// A failed connect is no error at the call: connect() leaves the client in Connecting, and the
// failure arrives later as a ConnectFailed event with a message.
TEST(ConnectionTest, ConnectingToNothingIsAnEvent) {
    std::uint16_t port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The acceptor closes at the end of
        // this scope, so nothing listens there when the client tries it.
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    TestClient client;
    ConnectOptions options;
    options.port = port;
    options.version = "v6.0";
    client->connect(options);
    EXPECT_EQ(client->state(), ClientState::Connecting);
    auto failed = client.next(RoomEventKind::ConnectFailed);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->message.empty());
    EXPECT_EQ(client->state(), ClientState::Disconnected);
    // Without a connection a call is turned down through its return value.
    EXPECT_FALSE(client->call(CallTargets::All, "x"));
}

TEST(ConnectionTest, UnknownPathsAreRefused) {
    TestServer server;
    RawClient wrongPath(server.port(), "/v2");
    EXPECT_FALSE(wrongPath.upgraded());
    // The same server accepts the right path, so the refusal above comes from the path and not
    // from a server that is down.
    RawClient rightPath(server.port(), "/v1");
    EXPECT_TRUE(rightPath.upgraded());
}

// An upgrade request whose header is too large for the server gets an HTTP answer that
// says so, not a silent close.
TEST(ConnectionTest, AnOversizedUpgradeHeaderIsAnsweredWithAnHttpError) {
    TestServer server;
    // The extra header is pasted into the request ahead of its closing blank line, so it has to
    // bring its own line ending. A second client with an ordinary header then shows that the
    // server still accepts upgrades.
    HandFramedClient huge(server.port(), "X-Padding: " + std::string(9000, 'p') + "\r\n");
    EXPECT_FALSE(huge.upgraded());
    EXPECT_EQ(huge.status(), 431);
    HandFramedClient fine(server.port());
    EXPECT_TRUE(fine.upgraded());
}

// Off by default; with an allow-list only the listed browser origins get in, and
// clients that send no Origin (no browser) still do.
TEST(ConnectionTest, TheOriginAllowListAdmitsOnlyListedOrigins) {
    struct Case {
        const char* what;
        std::vector<std::string> allowed;
        std::string header;
        int status;
    };
    // 101 means the upgrade went through, 403 that it was refused. An origin is scheme, host and
    // port together, so the listed host on port 8443 counts as another origin.
    const Case cases[] = {
        {"no list, any origin", {}, "Origin: https://elsewhere.example\r\n", 101},
        {"a listed origin", {"https://play.example"}, "Origin: https://play.example\r\n", 101},
        {"another origin", {"https://play.example"}, "Origin: https://elsewhere.example\r\n", 403},
        {"a listed origin on another port", {"https://play.example"},
         "Origin: https://play.example:8443\r\n", 403},
        {"no origin at all", {"https://play.example"}, "", 101},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // The list is part of the options a server is built with, so each case starts a server of
        // its own on a free port.
        ServerOptions options;
        options.port = 0;
        options.allowedOrigins = item.allowed;
        RoomServer server(options);
        ASSERT_FALSE(server.start());
        HandFramedClient client(server.port(), item.header);
        EXPECT_EQ(client.status(), item.status);
    }
}

// Covers a client in a room, one outside any room and a raw one. The library clients must see a
// Disconnected event with code "closed"; the raw one shows the close code itself.
TEST(ConnectionTest, StoppingTheServerClosesEveryConnectionWithACloseFrame) {
    auto server = std::make_unique<TestServer>();
    TestClient inRoom, inLobby;
    ASSERT_TRUE(inRoom.connect(server->port(), "a"));
    ASSERT_TRUE(inLobby.connect(server->port(), "b"));
    ASSERT_TRUE(inRoom.create(roomNamed("closing", 4)));
    RawClient raw(server->port());
    raw.hello();
    bool rawClosed = false;
    std::thread reader([&] { rawClosed = raw.waitClosed(); }); // it must answer the close
    server->server().stop();
    // The reader thread writes rawClosed, a plain bool, so it may be read only after this join.
    reader.join();
    EXPECT_EQ(server->server().connectionCount(), 0u);
    for (TestClient* client : {&inRoom, &inLobby}) {
        auto gone = client->next(RoomEventKind::Disconnected);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->code, "closed");
        EXPECT_EQ((*client)->state(), ClientState::Disconnected);
    }
    ASSERT_TRUE(rawClosed);
    EXPECT_EQ(raw.closeReason().code, boost::beast::websocket::close_code::going_away);
}

// A room with two clients, of which only the first runs on the virtual clock. Tests move time by
// adding to mNow and then call poll() to let the client notice. The server is declared first, so
// it is destroyed after both clients.
class BackgroundTimeoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mPaused.connect(mServer.port(), "paused"));
        ASSERT_TRUE(mOther.connect(mServer.port(), "other"));
        ASSERT_TRUE(mPaused.create(roomNamed("bg", 4)));
        ASSERT_TRUE(mOther.join("bg"));
    }

    TestServer mServer;
    double mNow = 100.0; // virtual seconds
    // The clock reads mNow through this fixture at each call, so a later change to mNow is seen
    // without telling the client.
    TestClient mPaused{[this] { return mNow; }};
    TestClient mOther;
};

TEST_F(BackgroundTimeoutTest, APausedClientDisconnectsItselfWhenTheTimeoutRunsOut) {
    mPaused->setBackgroundTimeout(30);
    // Set before the pause so that the other player finds these properties in the PlayerLeft
    // event.
    mPaused->setProps({{"reason", "switchtoai"}});
    mPaused->setPaused(true);
    // The pause began at 100, so the clock now shows 129.9, just inside the 30 seconds. The next
    // step brings it to 130, and reaching the limit is enough to disconnect.
    mNow += 29.9;
    mPaused->poll();
    EXPECT_TRUE(mPaused->inRoom());
    mNow += 0.1;
    mPaused->poll();
    EXPECT_EQ(mPaused->state(), ClientState::Disconnected);
    auto gone = mPaused.next(RoomEventKind::Disconnected);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code, "backgroundTimeout");
    auto left = mOther.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->player.props, (nlohmann::json{{"reason", "switchtoai"}}));
}

TEST_F(BackgroundTimeoutTest, ResumingInTimeOrANegativeTimeoutKeepsTheConnection) {
    mPaused->setBackgroundTimeout(30);
    mPaused->setPaused(true);
    mNow += 20;
    mPaused->poll();
    mPaused->setPaused(false);
    // The pause ended at 120 after 20 seconds. The clock goes on to 220, far past the limit, so
    // the client would drop here if resuming had not ended the count.
    mNow += 100;
    mPaused->poll();
    EXPECT_TRUE(mPaused->inRoom());

    // A negative timeout turns the limit off: even a million seconds of pause leave the client in
    // its room.
    mPaused->setBackgroundTimeout(-1);
    mPaused->setPaused(true);
    mNow += 1e6;
    mPaused->poll();
    EXPECT_TRUE(mPaused->inRoom());
    // And the connection really is alive: a call still goes through.
    mPaused->call(CallTargets::Others, "changePlayerStatus", {1, true});
    auto call = mOther.next(RoomEventKind::Call);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "changePlayerStatus");
}

} // namespace
} // namespace velmora::rooms::testing
