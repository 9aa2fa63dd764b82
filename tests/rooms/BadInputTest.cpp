// Bad input and abuse: every malformed or refused request gets an error with its code,
// floods and peers that stop reading are cut off, and everyone else goes on as before.
#include "HandFramedClient.h"
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velmora::rooms::testing {
namespace {

using nlohmann::json;

// A room of two library clients that must keep working whatever the raw client does.
class BadInputTest : public ::testing::Test {
protected:
    // The server is a member and is built before SetUp runs, so derived fixtures have to hand
    // their limits over here.
    explicit BadInputTest(Limits limits = {}) : mServer(limits) {}

    // The order fixes the actor numbers: the creator is actor 1 and the joiner actor 2, so a raw
    // client joining afterwards is actor 3. The room takes four, which leaves it a place.
    void SetUp() override {
        ASSERT_TRUE(mFirst.connect(mServer.port(), "first"));
        ASSERT_TRUE(mSecond.connect(mServer.port(), "second"));
        ASSERT_TRUE(mFirst.create(roomNamed("steady", 4)));
        ASSERT_TRUE(mSecond.join("steady"));
    }

    // Proves that the room still works by passing one call from the first client to the second.
    // Each use sends a new number, 1 and then 2, so an older call cannot pass for this one. Calls
    // with other names, such as "bulk", are skipped, and the loop also ends when next() has
    // nothing to give, which the assertion then reports.
    void expectOthersServed() {
        mFirst->call(CallTargets::Others, "still", {++mRound});
        std::optional<RoomEvent> call;
        do {
            call = mSecond.next(RoomEventKind::Call);
        } while (call && call->name != "still");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->args, (json{mRound}));
    }

    // Declared before the clients, so it is destroyed after them.
    TestServer mServer;
    TestClient mFirst;
    TestClient mSecond;
    int mRound = 0;
};

// The keys are numbered so that none collapse: propsOf(33, 1) holds k0 to k32. With propsOf(1,
// 1024) the text alone is exactly 1 KiB, and its two JSON quotes make the serialized value 1026
// bytes.
json propsOf(int count, std::size_t valueBytes) {
    json props = json::object();
    for (int i = 0; i < count; ++i) {
        props["k" + std::to_string(i)] = std::string(valueBytes, 'x');
    }
    return props;
}

// The text is sent as it stands, so it can also hold something that is not JSON; what only labels
// a failure.
struct BadFrame {
    const char* what;
    std::string text;
    const char* code;
};

// One connection goes through all the steps, so this also shows that a refusal does not end it.
// Each error names the refused op in "request", which ties the answer to its request.
TEST_F(BadInputTest, BeforeHelloEverythingButHelloIsRefused) {
    RawClient raw(mServer.port());
    for (const char* op : {"joinRandom", "ping", "rpc", "leaveRoom"}) {
        raw.sendJson({{"op", op}});
        auto error = raw.readOp("error");
        ASSERT_TRUE(error) << op;
        EXPECT_EQ((*error)["code"], "notHello") << op;
        EXPECT_EQ((*error)["request"], op);
    }
    // A hello with a nick that is not fit to show is refused; a proper one then works.
    raw.sendJson({{"op", "hello"}, {"app", "velmora"}, {"version", "v6.0"}, {"nick", "a\nb"}});
    auto badNick = raw.readOp("error");
    ASSERT_TRUE(badNick);
    EXPECT_EQ((*badNick)["code"], "badName");
    // The refused hello must not count as one: if it did, this would be answered with
    // alreadyHello, as the next one is.
    ASSERT_TRUE(raw.hello());
    raw.sendJson({{"op", "hello"}, {"app", "velmora"}, {"version", "v6.0"}});
    auto again = raw.readOp("error");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["code"], "alreadyHello");
    expectOthersServed();
}

TEST_F(BadInputTest, EveryMalformedRequestGetsItsErrorCode) {
    // The brackets balance, so the text is valid JSON and only its depth can be the reason to
    // refuse it: 40 arrays inside the object make 41 levels.
    std::string nested = std::string(40, '[') + std::string(40, ']');
    // Apart from the first three, the texts are well-formed JSON objects, so the error must come
    // from a field or the state. The client is in no room throughout, which shows the order of the
    // checks: an rpc with good fields gets notInRoom, but one to "all" or without a name gets
    // badField, so fields are checked first. The nick with NUL needs its explicit length, or the
    // string would end after the "a".
    const BadFrame frames[] = {
        {"not JSON", "{\"op\": ", "badJson"},
        {"not an object", "[1, 2, 3]", "badJson"},
        {"too deep", "{\"op\":\"ping\",\"t\":" + nested + "}", "badJson"},
        {"no op", json{{"nick", "x"}}.dump(), "badField"},
        {"op not a string", json{{"op", 5}}.dump(), "badField"},
        {"unknown op", json{{"op", "fly"}}.dump(), "unknownOp"},
        {"nick not a string", json{{"op", "setNick"}, {"nick", 5}}.dump(), "badField"},
        {"nick too long", json{{"op", "setNick"}, {"nick", std::string(65, 'n')}}.dump(),
         "badName"},
        {"nick with NUL", json{{"op", "setNick"}, {"nick", std::string("a\0b", 3)}}.dump(),
         "badName"},
        {"nick with a newline", json{{"op", "setNick"}, {"nick", "a\nb"}}.dump(), "badName"},
        {"nick with a right-to-left override",
         json{{"op", "setNick"}, {"nick", "abc\u202Etxt.exe"}}.dump(), "badName"},
        {"nick with DEL", json{{"op", "setNick"}, {"nick", "a\x7f"}}.dump(), "badName"},
        {"room name with a space", json{{"op", "joinRoom"}, {"room", "a b"}}.dump(), "badRoomName"},
        {"empty room name", json{{"op", "joinRoom"}, {"room", ""}}.dump(), "badRoomName"},
        {"room name of 65", json{{"op", "createRoom"}, {"room", std::string(65, 'r')}}.dump(),
         "badRoomName"},
        {"room name not a string", json{{"op", "joinRoom"}, {"room", 7}}.dump(), "badField"},
        {"maxPlayers 0", json{{"op", "createRoom"}, {"room", "r"}, {"maxPlayers", 0}}.dump(),
         "badMaxPlayers"},
        {"maxPlayers 17", json{{"op", "createRoom"}, {"room", "r"}, {"maxPlayers", 17}}.dump(),
         "badMaxPlayers"},
        {"maxPlayers -1", json{{"op", "joinRandom"}, {"maxPlayers", -1}}.dump(), "badMaxPlayers"},
        {"maxPlayers a string", json{{"op", "createRoom"}, {"maxPlayers", "4"}}.dump(), "badField"},
        {"open not a flag", json{{"op", "createRoom"}, {"room", "r"}, {"open", "yes"}}.dump(),
         "badField"},
        {"33 properties", json{{"op", "createRoom"}, {"room", "r"}, {"props", propsOf(33, 1)}}.dump(),
         "tooManyProps"},
        {"value over 1 KiB", json{{"op", "createRoom"}, {"room", "r"}, {"props", propsOf(1, 1024)}}.dump(),
         "propTooLarge"},
        {"props not an object", json{{"op", "createRoom"}, {"room", "r"}, {"props", {1}}}.dump(),
         "badField"},
        {"expected not an object", json{{"op", "joinRandom"}, {"expected", "RUMMY"}}.dump(), "badField"},
        {"lobbyProps not strings", json{{"op", "createRoom"}, {"room", "r"}, {"lobbyProps", {1}}}.dump(),
         "badField"},
        {"setProps outside a room", json{{"op", "setProps"}, {"props", {{"a", 1}}}}.dump(),
         "notInRoom"},
        {"setRoom outside a room", json{{"op", "setRoom"}, {"open", false}}.dump(), "notInRoom"},
        {"setMaster outside a room", json{{"op", "setMaster"}, {"actor", 1}}.dump(), "notInRoom"},
        {"rpc outside a room", json{{"op", "rpc"}, {"target", "others"}, {"name", "x"}}.dump(),
         "notInRoom"},
        {"leaveRoom outside a room", json{{"op", "leaveRoom"}}.dump(), "notInRoom"},
        {"rpc to all", json{{"op", "rpc"}, {"target", "all"}, {"name", "x"}}.dump(), "badField"},
        {"rpc args not an array", json{{"op", "rpc"}, {"target", "others"}, {"name", "x"}, {"args", 1}}.dump(),
         "badField"},
        {"rpc without a name", json{{"op", "rpc"}, {"target", "others"}}.dump(), "badField"},
        {"setMaster actor a string", json{{"op", "setMaster"}, {"actor", "1"}}.dump(), "badField"},
    };
    RawClient raw(mServer.port());
    raw.hello();
    // Each error is read before the next frame goes out, so a code cannot be credited to the wrong
    // case. The message only has to be there; its wording is left open.
    for (const BadFrame& frame : frames) {
        raw.sendText(frame.text);
        auto error = raw.readOp("error");
        ASSERT_TRUE(error) << frame.what;
        EXPECT_EQ((*error)["code"], frame.code) << frame.what;
        EXPECT_FALSE((*error)["message"].get<std::string>().empty()) << frame.what;
    }
    // Still connected and answered.
    raw.sendJson({{"op", "ping"}, {"t", 5}});
    auto pong = raw.readOp("pong");
    ASSERT_TRUE(pong);
    EXPECT_EQ((*pong)["t"], 5);
    expectOthersServed();
}

// Half a surrogate pair is allowed by the JSON grammar: the request is served, with the
// replacement character where the half stood.
TEST_F(BadInputTest, AnUnpairedSurrogateEscapeIsReadAsTheReplacementCharacter) {
    RawClient raw(mServer.port());
    raw.hello();
    // The raw literal keeps the backslash, so the server receives the escape itself and its parser
    // has to deal with it.
    raw.sendText(R"({"op":"ping","t":"a\ud800b"})");
    auto pong = raw.readOp("pong");
    ASSERT_TRUE(pong);
    // The literal is split because "b" is a hex digit and would otherwise be taken into the \xBD
    // escape.
    EXPECT_EQ((*pong)["t"], "a\xEF\xBF\xBD" "b");
    expectOthersServed();
}

TEST_F(BadInputTest, RoomRequestsRefusedInsideARoom) {
    RawClient raw(mServer.port());
    raw.hello();
    raw.sendJson({{"op", "joinRoom"}, {"room", "steady"}});
    ASSERT_TRUE(raw.readOp("joined"));
    // No room is called "second", so the refusal can only come from already being in one.
    raw.sendJson({{"op", "createRoom"}, {"room", "second"}});
    auto error = raw.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "inRoom");
    // An existing room is held to the same count as a new one: 33 properties are refused here as
    // they are in createRoom.
    raw.sendJson({{"op", "setRoom"}, {"props", propsOf(33, 1)}});
    error = raw.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "tooManyProps");
    expectOthersServed();
}

TEST_F(BadInputTest, OversizedAndBinaryFramesAreRefusedButTheConnectionStays) {
    RawClient raw(mServer.port());
    raw.hello();
    // The text alone is 16384 characters, so the keys and quotes around it push the message past
    // 16 KiB.
    json big = {{"op", "ping"}, {"t", std::string(16 * 1024, 'x')}};
    raw.sendJson(big);
    auto error = raw.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "tooLarge");
    // The content is a valid ping, so only the binary frame type can earn the badJson.
    raw.sendBinary(json{{"op", "ping"}}.dump());
    error = raw.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "badJson");
    // Just under the limit is fine.
    json fits = {{"op", "ping"}, {"t", std::string(16 * 1024 - 64, 'x')}};
    // Written compactly, the JSON around the text takes 20 bytes: 16320 + 20 = 16340, 44 below
    // 16384.
    raw.sendJson(fits);
    EXPECT_TRUE(raw.readOp("pong"));
    expectOthersServed();
}

namespace bits = frame_bits;

// 61 bytes long; the fragment test below cuts it by position into pieces of 10, 20 and 31 bytes,
// so a change here moves those cuts.
const std::string kHandHello =
    R"({"op":"hello","app":"velmora","version":"v6.0","nick":"hand"})";

// Fragments, control frames between them, and several requests in one write: what a
// WebSocket library rarely sends, read like anything else.
TEST_F(BadInputTest, FramesOfEveryShapeAreReadLikeAnyOther) {
    HandFramedClient hand(mServer.port());
    ASSERT_TRUE(hand.upgraded());
    // The first cut falls inside the word "hello", so no piece can be parsed alone. Only the last
    // fragment carries the final bit. The ping is complete in itself and is answered at once,
    // which is why the pong is read before the welcome.
    hand.send(clientFrame(bits::kText, kHandHello.substr(0, 10)) +
              clientFrame(bits::kFinal | bits::kPing, "are you there") +
              clientFrame(bits::kContinuation, kHandHello.substr(10, 20)) +
              clientFrame(bits::kFinal | bits::kContinuation, kHandHello.substr(30)));
    auto pong = hand.read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, bits::kPong);
    EXPECT_EQ(pong->payload, "are you there");
    auto welcome = hand.read();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(json::parse(welcome->payload)["op"], "welcome");
    std::string three;
    for (int t = 1; t <= 3; ++t) {
        three += clientFrame(bits::kFinal | bits::kText, json{{"op", "ping"}, {"t", t}}.dump());
    }
    // One write carries three complete frames. The server must find each boundary and answer in
    // order, with t running 1, 2, 3.
    hand.send(three);
    for (int t = 1; t <= 3; ++t) {
        auto answer = hand.read();
        ASSERT_TRUE(answer) << t;
        EXPECT_EQ(json::parse(answer->payload), (json{{"op", "pong"}, {"t", t}}));
    }
    expectOthersServed();
}

TEST_F(BadInputTest, BrokenFramesCloseTheConnectionWithTheirCode) {
    struct Broken {
        const char* what;
        std::string bytes;
        std::uint16_t code;
    };
    // Each entry breaks one framing rule. 1002 stands for a protocol error, 1007 for text that is
    // not UTF-8 and 1009 for a message that is too big. The last entry sends no payload, only a
    // header announcing 2 << 20 = 2097152 bytes, so the server has to refuse on the header without
    // waiting for the rest.
    const Broken cases[] = {
        {"not masked", clientFrame(bits::kFinal | bits::kText, R"({"op":"ping"})", false), 1002},
        {"an extension bit", clientFrame(bits::kFinal | 0x40 | bits::kText, "{}"), 1002},
        {"an unknown opcode", clientFrame(bits::kFinal | 0x3, "{}"), 1002},
        {"a continuation of nothing", clientFrame(bits::kFinal | bits::kContinuation, "{}"), 1002},
        {"a fragmented ping", clientFrame(bits::kPing, ""), 1002},
        {"a close with code 1005", clientClose(1005), 1002},
        {"text not UTF-8", clientFrame(bits::kFinal | bits::kText, "{\"op\":\"\xC0\xAF\"}"), 1007},
        {"a header announcing 2 MiB",
         clientFrame(bits::kFinal | bits::kText, "", true, LengthForm::SixtyFour, 2 << 20), 1009},
    };
    for (const Broken& item : cases) {
        SCOPED_TRACE(item.what);
        // Each case ends its connection, so the next one needs a new one. The answer to the hello
        // is read first, so that the close code read below belongs to the broken bytes.
        HandFramedClient hand(mServer.port());
        ASSERT_TRUE(hand.upgraded());
        hand.send(clientFrame(bits::kFinal | bits::kText, kHandHello));
        ASSERT_TRUE(hand.read());
        hand.send(item.bytes);
        EXPECT_EQ(hand.readCloseCode(), item.code);
        EXPECT_FALSE(hand.read()) << "the server ends the stream after its close frame";
    }
    expectOthersServed();
}

class FloodTest : public BadInputTest {
protected:
    // Static because it runs to produce an argument for the base constructor, before any part of
    // the fixture exists.
    static Limits floodLimits() {
        Limits limits;
        limits.messagesPerSecond = 50;
        return limits;
    }
    FloodTest() : BadInputTest(floodLimits()) {}
};

TEST_F(FloodTest, AClientSendingTooFastIsDisconnected) {
    RawClient raw(mServer.port());
    raw.hello();
    raw.sendJson({{"op", "joinRoom"}, {"room", "steady"}});
    ASSERT_TRUE(raw.readOp("joined"));
    // 500 pings go out without a pause, ten times what one second allows.
    for (int i = 0; i < 500; ++i) {
        raw.sendJson({{"op", "ping"}, {"t", i}});
    }
    auto error = raw.readOp("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["code"], "rateLimited");
    ASSERT_TRUE(raw.waitClosed());
    EXPECT_EQ(raw.closeReason().code, boost::beast::websocket::close_code::policy_error);
    // The room hears of the cut-off like any lost connection, as a player who left with the reason
    // "closed".
    auto left = mFirst.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->reason, "closed");
    expectOthersServed();
}

// Empty fragments carry nothing, but each costs a read: a peer sending them without end
// inside one message is cut off like any other flood.
TEST_F(FloodTest, EmptyFragmentsWithoutEndAreAFlood) {
    HandFramedClient hand(mServer.port());
    ASSERT_TRUE(hand.upgraded());
    hand.send(clientFrame(bits::kFinal | bits::kText, kHandHello));
    ASSERT_TRUE(hand.read());
    // Neither this opening fragment nor the 500 continuations has the final bit, so the message
    // never completes. A limit that counted only whole messages would never trip here.
    std::string fragments = clientFrame(bits::kText, "");
    for (int i = 0; i < 500; ++i) {
        fragments += clientFrame(bits::kContinuation, "");
    }
    hand.send(fragments);
    // Fragments earn no answer of their own, so the first thing to read after the welcome is the
    // error.
    auto error = hand.read();
    ASSERT_TRUE(error);
    EXPECT_EQ(json::parse(error->payload)["code"], "rateLimited");
    EXPECT_EQ(hand.readCloseCode(), 1008);
    expectOthersServed();
}

// A client going away because its own service restarts (1012) or because of a gateway
// (1014) closes like any other: its close is answered with its code.
TEST_F(BadInputTest, ClientClosesForARestartOrAGatewayAreAnswered) {
    for (std::uint16_t code : {1012, 1013, 1014}) {
        SCOPED_TRACE(code);
        HandFramedClient hand(mServer.port());
        ASSERT_TRUE(hand.upgraded());
        hand.send(clientFrame(bits::kFinal | bits::kText, kHandHello));
        ASSERT_TRUE(hand.read());
        hand.send(clientClose(code));
        // The same code must come back, 1012 for 1012, unlike the 1005 among the broken frames,
        // which is answered with 1002.
        EXPECT_EQ(hand.readCloseCode(), code);
    }
    expectOthersServed();
}

// what becomes part of the test's name, so it may hold only letters, digits and underscores.
struct QueueCap {
    const char* what;
    std::size_t messages;
    std::size_t bytes;
};

// The outgoing queue is capped by count and by bytes, whichever is reached first.
class StalledReaderTest : public BadInputTest, public ::testing::WithParamInterface<QueueCap> {
protected:
    static Limits queueLimits(const QueueCap& cap) {
        Limits limits;
        // Zero turns the rate limit off, so the only limits in play are the queue caps.
        limits.messagesPerSecond = 0;
        limits.maxOutgoingMessages = cap.messages;
        limits.maxOutgoingBytes = cap.bytes;
        return limits;
    }
    StalledReaderTest() : BadInputTest(queueLimits(GetParam())) {}
};

// Each set leaves one cap within reach. With "count", 64 calls of 15000 bytes come to about 960
// KB, far below 1 GiB. With "bytes", 640 KiB is 655360, passed at the 44th such call, far from a
// million messages.
INSTANTIATE_TEST_SUITE_P(Caps, StalledReaderTest,
                         ::testing::Values(QueueCap{"count", 64, std::size_t(1) << 30},
                                           QueueCap{"bytes", 1'000'000, 640 * 1024}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(StalledReaderTest, APeerThatStopsReadingIsDropped) {
    RawClient stalled(mServer.port(), "/v1", 4096);
    stalled.hello();
    stalled.sendJson({{"op", "joinRoom"}, {"room", "steady"}});
    // The last read on this connection: from here on its incoming data piles up.
    ASSERT_TRUE(stalled.readOp("joined"));
    // Large calls fill the socket buffers quickly; the queue behind them then overflows.
    // The flood is paced by the healthy reader (a few calls in flight, well under either
    // cap), so only the peer that stopped reading can overflow, however busy the machine.
    std::string payload(15000, 'p');
    int sent = 0;
    // Counts the calls the second client has received since the start. That matches sent only
    // because no other call is made before the flood ends.
    const auto callsReceived = [&] {
        mSecond.waitFor([] { return true; }); // takes in what has arrived
        return static_cast<int>(std::count_if(mSecond.events().begin(), mSecond.events().end(),
                                              [](const RoomEvent& e) { return e.kind == RoomEventKind::Call; }));
    };
    // The condition also does the sending, so each evaluation tops up the flood. It stops when
    // four calls are unreceived, as with 10 sent and 6 received; four are about 60000 bytes, below
    // both caps. The total is bounded at 5000.
    bool dropped = mFirst.waitFor([&] {
        for (int i = 0; i < 50 && sent < 5000 && sent - callsReceived() < 4; ++i, ++sent) {
            mFirst->call(CallTargets::Others, "bulk", {payload});
        }
        // Looks through the events without taking any, so next() below can still return the
        // PlayerLeft. Actor 3 is the stalled client, the third into the room.
        for (const RoomEvent& event : mFirst.events()) {
            if (event.kind == RoomEventKind::PlayerLeft && event.player.actor == 3) {
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(dropped) << "sent " << sent;
    auto left = mFirst.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->reason, "closed");
    // The second client read everything and is still there.
    ASSERT_TRUE(mSecond.waitFor([&] {
        // Equality, so a duplicated call fails as surely as a lost one. sent no longer changes,
        // because only the condition above raises it.
        return std::count_if(mSecond.events().begin(), mSecond.events().end(),
                             [](const RoomEvent& e) { return e.kind == RoomEventKind::Call; }) ==
               sent;
    }));
    expectOthersServed();
}

} // namespace
} // namespace velmora::rooms::testing
