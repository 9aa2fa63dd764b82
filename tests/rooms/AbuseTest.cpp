// Abuse: peers the server closes give their seats up at once, control frames count
// against the rate limit, silent and surplus connections are refused, rooms are capped,
// and the answers on one connection keep the order of its requests.
#include "HandFramedClient.h"
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace velmora::rooms::testing {
namespace {

using nlohmann::json;
namespace websocket = boost::beast::websocket;

struct Offence {
    const char* what;
    std::function<void(RawClient&)> commit;
    websocket::close_code closeCode;
};

// The raw client is the master of a room of two and never answers the close: its seat
// and role must still go at once. Silence and close handshakes get 30 s here, so only
// the server's own decision can free the seat within the test's few seconds.
TEST(AbuseTest, APeerTheServerClosesLeavesItsRoomAtOnce) {
    const Offence offences[] = {
        {"rate limit",
         [](RawClient& raw) {
             for (int i = 0; i < 300; ++i) {
                 raw.sendJson({{"op", "ping"}, {"t", i}});
             }
         },
         websocket::close_code::policy_error},
        {"ping flood",
         [](RawClient& raw) {
             for (int i = 0; i < 300; ++i) {
                 raw.sendPing();
             }
         },
         websocket::close_code::policy_error},
        {"invalid UTF-8",
         [](RawClient& raw) { raw.sendText("{\"op\":\"ping\",\"t\":\"\xff\xfe\"}"); },
         websocket::close_code::bad_payload},
        {"frame over 1 MiB",
         [](RawClient& raw) { raw.sendText(std::string(1100 * 1024, ' ')); },
         websocket::close_code::too_big},
    };
    Limits limits;
    limits.messagesPerSecond = 50;
    limits.timeout = 30s;
    limits.closeGrace = 30s;
    for (const Offence& offence : offences) {
        SCOPED_TRACE(offence.what);
        TestServer server(limits);
        TestClient keeper, newcomer;
        ASSERT_TRUE(keeper.connect(server.port(), "keeper"));
        ASSERT_TRUE(newcomer.connect(server.port(), "newcomer"));
        RawClient raw(server.port());
        ASSERT_TRUE(raw.hello());
        raw.sendJson({{"op", "createRoom"}, {"room", "seat"}, {"maxPlayers", 2}});
        ASSERT_TRUE(raw.readOp("joined"));
        ASSERT_TRUE(keeper.join("seat"));

        offence.commit(raw); // and read nothing

        auto left = keeper.next(RoomEventKind::PlayerLeft, 5s);
        ASSERT_TRUE(left);
        EXPECT_EQ(left->player.actor, 1);
        EXPECT_EQ(left->reason, "closed");
        auto master = keeper.next(RoomEventKind::MasterChanged, 5s);
        ASSERT_TRUE(master);
        EXPECT_EQ(master->actor, 2);
        // The seat is free and calls to the master reach the new one.
        ASSERT_TRUE(newcomer.join("seat"));
        newcomer->call(CallTargets::Master, "toMaster", {7});
        auto call = keeper.next(RoomEventKind::Call, 5s);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->name, "toMaster");

        // When the peer finally reads, the close frame says why.
        ASSERT_TRUE(raw.waitClosed());
        EXPECT_EQ(raw.closeReason().code, offence.closeCode);
    }
}

TEST(AbuseTest, PingsCountAgainstTheRateLimitEvenBeforeHello) {
    Limits limits;
    limits.messagesPerSecond = 50;
    TestServer server(limits);
    RawClient flood(server.port());
    for (int i = 0; i < 300; ++i) {
        flood.sendPing();
    }
    auto error = flood.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "rateLimited");
    ASSERT_TRUE(flood.waitClosed());
    EXPECT_EQ(flood.closeReason().code, websocket::close_code::policy_error);
    // A few pings a second are nothing.
    RawClient calm(server.port());
    for (int i = 0; i < 20; ++i) {
        calm.sendPing();
    }
    EXPECT_TRUE(calm.hello());
}

TEST(AbuseTest, AConnectionThatNeverSaysHelloIsClosed) {
    Limits limits;
    limits.helloTimeout = 200ms;
    TestServer server(limits);
    RawClient polite(server.port());
    ASSERT_TRUE(polite.hello());
    RawClient silent(server.port()); // answers pings, says nothing
    auto error = silent.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "helloTimeout");
    ASSERT_TRUE(silent.waitClosed());
    EXPECT_EQ(silent.closeReason().code, websocket::close_code::policy_error);
    EXPECT_TRUE(server.logged("no hello"));
    // The one that said hello in time is still served after the deadline.
    polite.sendJson({{"op", "ping"}, {"t", 1}});
    EXPECT_TRUE(polite.readOp("pong"));
}

TEST(AbuseTest, ConnectionsBeyondTheLimitsAreRefusedAndTheirSlotsComeBack) {
    struct Cap {
        const char* what;
        std::size_t total;
        std::size_t perAddress;
        const char* code;
    };
    const Cap caps[] = {
        {"in total", 2, 0, "tooManyConnections"},
        {"from one address", 0, 2, "tooManyFromAddress"},
    };
    for (const Cap& cap : caps) {
        SCOPED_TRACE(cap.what);
        Limits limits;
        limits.maxConnections = cap.total;
        limits.maxConnectionsPerAddress = cap.perAddress;
        TestServer server(limits);
        auto first = std::make_unique<RawClient>(server.port());
        RawClient second(server.port());
        ASSERT_TRUE(first->hello());
        ASSERT_TRUE(second.hello());
        RawClient surplus(server.port());
        auto error = surplus.readOp("error");
        ASSERT_TRUE(error);
        EXPECT_EQ((*error)["code"], cap.code);
        ASSERT_TRUE(surplus.waitClosed());
        EXPECT_EQ(surplus.closeReason().code, websocket::close_code::try_again_later);
        EXPECT_TRUE(server.logged("refused"));
        // A slot given back is a slot for the next one.
        first.reset();
        EXPECT_TRUE(waitUntil([&] { return RawClient(server.port()).hello(); }));
    }
}

// With few descriptors and no --max-connections, the cap comes from the descriptor
// limit: every client past it is told so instead of waiting for an accept that cannot
// happen, and the operator reads why even with the connection log off.
TEST(AbuseTest, ConnectionsBeyondTheDescriptorLimitAreRefusedNotLeftHanging) {
    std::string logPath = ::testing::TempDir() + "velmora-rooms-descriptors.log";
    ChildProcess server;
    std::string listening;
    ASSERT_FALSE(server.start("/bin/sh",
                              {"-c", "ulimit -n 64 && exec \"$0\" --port 0 --quiet 2>\"$1\"",
                               VELMORA_ROOMS_PROGRAM, logPath},
                              &listening));
    auto port = static_cast<std::uint16_t>(std::stoi(listening.substr(listening.rfind(':') + 1)));
    const std::string hello = R"({"op":"hello","app":"velmora","version":"v6.0","nick":"n"})";
    std::vector<std::unique_ptr<HandFramedClient>> welcomed;
    int refused = 0;
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        auto client = std::make_unique<HandFramedClient>(port);
        ASSERT_TRUE(client->upgraded()) << "no answer to the upgrade";
        client->send(clientFrame(frame_bits::kFinal | frame_bits::kText, hello));
        auto answer = client->read();
        ASSERT_TRUE(answer) << "no answer to hello";
        json frame = json::parse(answer->payload);
        if (frame["op"] == "welcome") {
            welcomed.push_back(std::move(client)); // and kept open
        } else {
            EXPECT_EQ(frame["code"], "tooManyConnections");
            EXPECT_EQ(client->readCloseCode(), 1013);
            ++refused;
        }
    }
    EXPECT_GE(welcomed.size(), 20u);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    std::ifstream log(logPath);
    std::stringstream lines;
    lines << log.rdbuf();
    EXPECT_NE(lines.str().find("connections refused: the server holds its limit"),
              std::string::npos)
        << lines.str();
}

TEST(AbuseTest, RoomsBeyondTheLimitAreNotCreated) {
    Limits limits;
    limits.maxRooms = 2;
    TestServer server(limits);
    TestClient a, b, c;
    ASSERT_TRUE(a.connect(server.port(), "a"));
    ASSERT_TRUE(b.connect(server.port(), "b"));
    ASSERT_TRUE(c.connect(server.port(), "c"));
    ASSERT_TRUE(a.create(roomNamed("one", 4)));
    ASSERT_TRUE(b.create(roomNamed("two", 4)));
    c->createRoom(roomNamed("three", 4));
    auto refused = c.next(RoomEventKind::CreateFailed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "tooManyRooms");
    c->joinOrCreate(roomNamed("three", 4));
    auto failed = c.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, "tooManyRooms");
    EXPECT_TRUE(server.logged("rooms"));
    // Existing rooms can still be joined, and a room that goes makes room for another.
    c->joinOrCreate(roomNamed("one", 4));
    ASSERT_TRUE(c.next(RoomEventKind::Joined));
    b->leaveRoom();
    ASSERT_TRUE(b.next(RoomEventKind::Left));
    EXPECT_TRUE(b.create(roomNamed("three", 4)));
}

TEST(AbuseTest, AnswersComeBackInTheOrderOfTheRequests) {
    TestServer server;
    RawClient raw(server.port());
    ASSERT_TRUE(raw.hello());
    raw.sendJson({{"op", "createRoom"}, {"room", "order"}});
    ASSERT_TRUE(raw.readOp("joined"));
    constexpr int kRounds = 60; // 180 requests: within one second's allowance
    for (int i = 0; i < kRounds; ++i) {
        raw.sendJson({{"op", "setProps"}, {"props", {{"n", i}}}}); // answered by the room
        raw.sendJson({{"op", "ping"}, {"t", i}});                  // by the connection
        raw.sendJson({{"op", "rpc"}, {"target", "all"}, {"name", "x"}}); // refused at once
    }
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        auto changed = raw.read();
        ASSERT_TRUE(changed);
        EXPECT_EQ((*changed)["op"], "playerChanged");
        EXPECT_EQ((*changed)["props"]["n"], i);
        auto pong = raw.read();
        ASSERT_TRUE(pong);
        EXPECT_EQ((*pong)["op"], "pong");
        EXPECT_EQ((*pong)["t"], i);
        auto error = raw.read();
        ASSERT_TRUE(error);
        EXPECT_EQ((*error)["code"], "badField");
    }
}

} // namespace
} // namespace velmora::rooms::testing
