// Coming back to one's place after a dropped connection: a room with a rejoin window
// keeps a member whose connection ends (the test cuts a raw client's socket), tells the
// others, and gives the place back to a new connection that shows the member's token,
// once, within the window, in that room only. Calls made meanwhile are not kept for it.
#include "RoomsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::rooms::testing {
namespace {

using nlohmann::json;

// Drives a room server mostly through a TestClient, which reports what a member sees as events,
// and raw connections, which can be cut and read frame by frame. A RawSeat keeps its joined frame
// after the connection is gone, so its token can be shown again on a new connection through
// rejoinRaw. After a cut the tests usually wait for the dropped event before going on, because the
// server notices the end in its own time. Where a token arrives while the old connection still
// stands, the new connection takes the seat over.
CreateOptions keepingPlaces(const std::string& name, double seconds, int maxPlayers = 4) {
    CreateOptions options = roomNamed(name, maxPlayers);
    options.rejoinSeconds = seconds;
    return options;
}

// A member on a raw connection, so the test can cut it and read every frame.
struct RawSeat {
    // Held by pointer so that cut() can destroy the connection while joined, and with it token()
    // and actor(), stays readable.
    std::unique_ptr<RawClient> connection;
    json joined;

    // Empty when the joined frame has no token, as in a room without a rejoin window.
    std::string token() const { return joined.value("token", ""); }
    long long actor() const { return joined.value("actor", 0LL); }
    void cut() { connection.reset(); } // the socket closes under the server, no close frame
};

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. If no
// joined frame comes, joined becomes an empty object, so token() gives "" and actor() gives 0.
RawSeat joinRaw(TestServer& server, const std::string& room, const std::string& nick) {
    RawSeat seat;
    seat.connection = std::make_unique<RawClient>(server.port());
    EXPECT_TRUE(seat.connection->hello(nick));
    seat.connection->sendJson({{"op", "joinRoom"}, {"room", room}});
    auto joined = seat.connection->readOp("joined");
    EXPECT_TRUE(joined);
    seat.joined = joined.value_or(json::object());
    return seat;
}

// A new connection asks for the place of `token`; the answer is joined or joinFailed.
std::unique_ptr<RawClient> rejoinRaw(TestServer& server, const std::string& room,
                                     const std::string& token, json& answer) {
    auto connection = std::make_unique<RawClient>(server.port());
    EXPECT_TRUE(connection->hello("back"));
    connection->sendJson({{"op", "rejoinRoom"}, {"room", room}, {"token", token}});
    // Skips frames that do not answer the request. An error frame also ends the wait, so a refused
    // request shows up in answer at once.
    while (auto frame = connection->read()) {
        std::string op = frame->value("op", "");
        if (op == "joined" || op == "joinFailed" || op == "error") {
            answer = *frame;
            // The caller owns the connection and must keep the pointer for as long as the seat
            // should stay connected; ignoring the result closes it right away.
            return connection;
        }
    }
    // No answer came: an empty object makes answer.value("op", "") yield "", so the caller's check
    // fails without throwing.
    answer = json::object();
    return connection;
}

TEST(RejoinTest, APlaceIsKeptWithinTheWindowAndGivenBackToTheToken) {
    TestServer server;
    TestClient host;
    ASSERT_TRUE(host.connect(server.port(), "host"));
    // Two places only, so host and guest fill the room and a third client can show that a dropped
    // member still counts.
    ASSERT_TRUE(host.create(keepingPlaces("table", 30, 2)));
    EXPECT_EQ(host->room().rejoinToken.size(), 32u);
    EXPECT_EQ(host->room().rejoinSeconds, 30);

    RawSeat guest = joinRaw(server, "table", "guest");
    ASSERT_EQ(guest.actor(), 2);
    EXPECT_EQ(guest.token().size(), 32u);
    EXPECT_NE(guest.token(), host->room().rejoinToken);
    // Gives the guest a property before the cut, to be looked for in the joined frame after its
    // return. Both sides confirm the change first, so the server has applied it by then.
    guest.connection->sendJson({{"op", "setProps"}, {"props", {{"seat", 2}}}});
    ASSERT_TRUE(guest.connection->readOp("playerChanged"));
    ASSERT_TRUE(host.next(RoomEventKind::PlayerChanged));

    guest.cut();
    auto dropped = host.next(RoomEventKind::PlayerDropped);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->actor, 2);
    ASSERT_NE(host->room().player(2), nullptr);
    EXPECT_TRUE(host->room().player(2)->dropped);
    // The kept place still fills the room.
    TestClient latecomer;
    ASSERT_TRUE(latecomer.connect(server.port(), "late"));
    latecomer->joinRoom("table");
    auto refused = latecomer.next(RoomEventKind::JoinFailed);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "full");
    host->call(CallTargets::Others, "missed", {1}); // nobody is there to hear it
    host->ping(1); // answered behind the call: once the pong is here, the room has had it
    ASSERT_TRUE(host.next(RoomEventKind::Pong));

    json answer;
    auto back = rejoinRaw(server, "table", guest.token(), answer);
    ASSERT_EQ(answer.value("op", ""), "joined") << answer.dump();
    EXPECT_EQ(answer["actor"], 2);
    EXPECT_EQ(answer["rejoined"], true);
    EXPECT_EQ(answer["master"], 1);
    EXPECT_EQ(answer["players"][1]["props"], json({{"seat", 2}})) << "its properties were kept";
    EXPECT_FALSE(answer["players"][1].contains("dropped"));
    ASSERT_EQ(answer.value("token", "").size(), 32u);
    EXPECT_NE(answer["token"], guest.token()) << "a token works once";
    auto returned = host.next(RoomEventKind::PlayerReturned);
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->actor, 2);
    EXPECT_FALSE(host->room().player(2)->dropped);
    EXPECT_TRUE(host.all(RoomEventKind::PlayerLeft).empty());

    host->call(CallTargets::Others, "heard", {2});
    // The first rpc frame must be the later call; had "missed" been kept for the guest, it would
    // arrive ahead of it.
    auto call = back->readOp("rpc");
    ASSERT_TRUE(call);
    EXPECT_EQ((*call)["name"], "heard") << "what was sent while it was away is not replayed";

    json again;
    // Shows the first token again while the returned guest is still connected through back. The
    // token was replaced on its return, so it can no longer claim even its own seat.
    rejoinRaw(server, "table", guest.token(), again);
    EXPECT_EQ(again.value("op", ""), "joinFailed");
    EXPECT_EQ(again.value("code", ""), "badToken");
}

TEST(RejoinTest, ATokenOpensOnlyItsOwnRoomAndOnlyWithinTheWindow) {
    TestServer server;
    TestClient host;
    ASSERT_TRUE(host.connect(server.port(), "host"));
    ASSERT_TRUE(host.create(keepingPlaces("one", 30)));
    TestClient other;
    ASSERT_TRUE(other.connect(server.port(), "other"));
    ASSERT_TRUE(other.create(keepingPlaces("two", 30)));
    RawSeat guest = joinRaw(server, "one", "guest");
    RawSeat stranger = joinRaw(server, "two", "stranger");
    guest.cut();
    ASSERT_TRUE(host.next(RoomEventKind::PlayerDropped));

    struct Case {
        const char* what;
        std::string room;
        std::string token;
    };
    // Changes one character and keeps the length, so the token fails on its value and not on its
    // form. Picking 'b' when the first character is already 'a' makes sure that it really differs.
    std::string forged = guest.token();
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    const Case cases[] = {
        {"a forged token", "one", forged},
        {"its token in another room", "two", guest.token()},
        {"another room's token", "one", stranger.token()},
        {"a room that does not exist", "three", guest.token()},
        {"the token of the host, whose place is not kept", "two", host->room().rejoinToken},
    };
    // Each case gets the same badToken, even the room that does not exist, so the reply does not
    // tell which part was wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json answer;
        rejoinRaw(server, c.room, c.token, answer);
        EXPECT_EQ(answer.value("op", ""), "joinFailed");
        EXPECT_EQ(answer.value("code", ""), "badToken");
    }
    // The stranger is still connected in room two, and its token was just shown to room one. A
    // valid token can take over a live connection, so this checks that the wrong room did not
    // trigger that.
    EXPECT_TRUE(other.all(RoomEventKind::PlayerDropped).empty())
        << "nobody was taken out of room two";
    json answer;
    auto back = rejoinRaw(server, "one", guest.token(), answer);
    EXPECT_EQ(answer.value("op", ""), "joined") << "the refusals spent nothing";

    // A room with a short window: the place goes when it ends.
    TestClient shortHost;
    ASSERT_TRUE(shortHost.connect(server.port(), "short"));
    ASSERT_TRUE(shortHost.create(keepingPlaces("brief", 0.3)));
    RawSeat brief = joinRaw(server, "brief", "brief");
    // The property is named like the event's own reason field. The leave event must keep them
    // apart: reason is "timeout" while props still holds "none".
    brief.connection->sendJson({{"op", "setProps"}, {"props", {{"reason", "none"}}}});
    ASSERT_TRUE(brief.connection->readOp("playerChanged"));
    brief.cut();
    ASSERT_TRUE(shortHost.next(RoomEventKind::PlayerDropped));
    // Waiting for PlayerLeft, not for a fixed time, makes sure that the 0.3 s window is over
    // before the token is tried.
    auto left = shortHost.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->reason, "timeout");
    EXPECT_EQ(left->player.actor, 2);
    EXPECT_EQ(left->player.props, json({{"reason", "none"}}));
    json late;
    rejoinRaw(server, "brief", brief.token(), late);
    EXPECT_EQ(late.value("code", ""), "badToken");
}

TEST(RejoinTest, WithoutAWindowTheSeatGoesAtOnceAsItAlwaysDid) {
    TestServer server;
    TestClient host;
    ASSERT_TRUE(host.connect(server.port(), "host"));
    ASSERT_TRUE(host.create(roomNamed("plain", 4)));
    // Without a window no token is handed out. The host sees an empty string, and in the raw frame
    // both fields are absent altogether.
    EXPECT_TRUE(host->room().rejoinToken.empty());
    RawSeat guest = joinRaw(server, "plain", "guest");
    EXPECT_FALSE(guest.joined.contains("token"));
    EXPECT_FALSE(guest.joined.contains("rejoinSeconds"));
    guest.cut();
    auto left = host.next(RoomEventKind::PlayerLeft);
    ASSERT_TRUE(left);
    // The reason tells the two ways of losing a seat apart: "closed" when it goes with the
    // connection, "timeout" when a kept place runs out.
    EXPECT_EQ(left->reason, "closed");
    EXPECT_TRUE(host.all(RoomEventKind::PlayerDropped).empty());
}

TEST(RejoinTest, TheMasterRolePassesOnAndTheOnlyOneBackTakesIt) {
    TestServer server;
    // The creator is a raw client so that its connection can be cut; it is actor 1 and the guest
    // actor 2.
    auto creator = std::make_unique<RawClient>(server.port());
    ASSERT_TRUE(creator->hello("creator"));
    creator->sendJson({{"op", "createRoom"}, {"room", "masters"}, {"rejoinSeconds", 30}});
    auto created = creator->readOp("joined");
    ASSERT_TRUE(created);
    // Saved before the connection is cut, since this test keeps no RawSeat for the creator.
    std::string creatorToken = created->value("token", "");
    TestClient guest;
    ASSERT_TRUE(guest.connect(server.port(), "guest"));
    ASSERT_TRUE(guest.join("masters"));
    ASSERT_TRUE(creator->readOp("playerJoined"));

    creator.reset();
    ASSERT_TRUE(guest.next(RoomEventKind::PlayerDropped));
    // The role moves as soon as the master drops, without waiting for its 30 s window to end.
    auto master = guest.next(RoomEventKind::MasterChanged);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->actor, 2);
    EXPECT_TRUE(guest->isMaster());

    json answer;
    auto back = rejoinRaw(server, "masters", creatorToken, answer);
    ASSERT_EQ(answer.value("op", ""), "joined");
    EXPECT_EQ(answer["master"], 2) << "the role stays where it went";
    ASSERT_TRUE(guest.next(RoomEventKind::PlayerReturned));

    // Now the guest's connection ends too (its own close, no leaveRoom), and the
    // creator's a second time: nobody is connected, and the first one back is master.
    guest->disconnect();
    auto guestDropped = back->readOp("playerDropped");
    ASSERT_TRUE(guestDropped);
    EXPECT_EQ((*guestDropped)["actor"], 2);
    // With the guest dropped, the returned creator is the only one connected, so the role comes
    // back to actor 1.
    auto toCreator = back->readOp("masterChanged");
    ASSERT_TRUE(toCreator);
    EXPECT_EQ((*toCreator)["actor"], 1);
    // The first token was spent on the earlier return, so the second return needs the one issued
    // with that answer.
    std::string secondToken = answer["token"];
    back.reset(); // whether or not the server has seen it end, the token brings it back
    json again;
    auto last = rejoinRaw(server, "masters", secondToken, again);
    ASSERT_EQ(again.value("op", ""), "joined") << again.dump();
    EXPECT_EQ(again["master"], 1);
    EXPECT_EQ(again["players"][1]["dropped"], true) << "the guest's place is still kept";
}

TEST(RejoinTest, ANewConnectionWithTheTokenTakesOverOneNotYetSeenToEnd) {
    TestServer server;
    TestClient host;
    ASSERT_TRUE(host.connect(server.port(), "host"));
    ASSERT_TRUE(host.create(keepingPlaces("switch", 30)));
    RawSeat guest = joinRaw(server, "switch", "guest"); // stays open: its network changed
    ASSERT_TRUE(host.next(RoomEventKind::PlayerJoined));

    json answer;
    auto fresh = rejoinRaw(server, "switch", guest.token(), answer);
    ASSERT_EQ(answer.value("op", ""), "joined") << answer.dump();
    EXPECT_EQ(answer["actor"], 2);
    // A takeover looks to the others like a drop followed by a return, in that order, although the
    // guest never lost its connection.
    ASSERT_TRUE(host.next(RoomEventKind::PlayerDropped));
    ASSERT_TRUE(host.next(RoomEventKind::PlayerReturned));
    // The old connection is told why before the server closes it, so its client can tell a
    // takeover from a network loss.
    auto told = guest.connection->readOp("error");
    ASSERT_TRUE(told);
    EXPECT_EQ((*told)["code"], "replaced");
    EXPECT_TRUE(guest.connection->waitClosed());
    EXPECT_TRUE(host.all(RoomEventKind::PlayerLeft).empty())
        << "the old connection's end gives up nothing";

    // Calls for actor 2 must now reach the new connection.
    host->call(CallTargets::Others, "turn", {2});
    auto call = fresh->readOp("rpc");
    ASSERT_TRUE(call);
    EXPECT_EQ((*call)["name"], "turn");
}

TEST(RejoinTest, TheServerCapsTheWindowAndRefusesMalformedRequests) {
    Limits limits;
    limits.maxRejoinSeconds = 2;
    TestServer server(limits);
    TestClient host;
    ASSERT_TRUE(host.connect(server.port(), "host"));
    ASSERT_TRUE(host.create(keepingPlaces("capped", 1000)));
    // A request above the limit is lowered, not refused: 1000 becomes 2, and the client is told
    // the value in force.
    EXPECT_EQ(host->room().rejoinSeconds, 2);

    RawClient raw(server.port());
    ASSERT_TRUE(raw.hello());
    // A negative window, a window given as text, a missing token, an empty token, and a real token
    // without a room.
    const json malformed[] = {
        {{"op", "createRoom"}, {"room", "x"}, {"rejoinSeconds", -1}},
        {{"op", "createRoom"}, {"room", "x"}, {"rejoinSeconds", "60"}},
        {{"op", "rejoinRoom"}, {"room", "capped"}},
        {{"op", "rejoinRoom"}, {"room", "capped"}, {"token", ""}},
        {{"op", "rejoinRoom"}, {"token", host->room().rejoinToken}},
    };
    for (const json& frame : malformed) {
        SCOPED_TRACE(frame.dump());
        raw.sendJson(frame);
        auto error = raw.readOp("error");
        ASSERT_TRUE(error);
        // Either code passes, since a frame without a room can be faulted for the field or for the
        // name.
        EXPECT_TRUE((*error)["code"] == "badField" || (*error)["code"] == "badRoomName");
    }
    raw.sendJson({{"op", "joinRoom"}, {"room", "capped"}});
    auto joined = raw.readOp("joined");
    ASSERT_TRUE(joined) << "the connection is still served";
    // Being in a room already is what counts here: the answer is inRoom, not badToken, although
    // "x" is no real token.
    raw.sendJson({{"op", "rejoinRoom"}, {"room", "capped"}, {"token", "x"}});
    auto inRoom = raw.readOp("error");
    ASSERT_TRUE(inRoom);
    EXPECT_EQ((*inRoom)["code"], "inRoom");
}

// The room lives on one node; the member comes back through another, which sends it on.
TEST(ClusterRejoinTest, AMemberComesBackThroughAnotherNode) {
    // Two nodes in one cluster. The index given to port() picks the node, and the room is created
    // through node 0.
    TestServer cluster({}, 2, 2);
    TestClient host;
    ASSERT_TRUE(host.connect(cluster.port(0), "host"));
    ASSERT_TRUE(host.create(keepingPlaces("far", 30)));
    auto guest = std::make_unique<RawClient>(cluster.port(0));
    ASSERT_TRUE(guest->hello("guest"));
    guest->sendJson({{"op", "joinRoom"}, {"room", "far"}});
    auto joined = guest->readOp("joined");
    ASSERT_TRUE(joined);
    std::string token = (*joined)["token"];
    guest.reset();
    ASSERT_TRUE(host.next(RoomEventKind::PlayerDropped));

    RawClient elsewhere(cluster.port(1)); // follows the redirect as the library does
    ASSERT_TRUE(elsewhere.hello("guest"));
    elsewhere.sendJson({{"op", "rejoinRoom"}, {"room", "far"}, {"token", token}});
    auto back = elsewhere.readOp("joined");
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["actor"], 2);
    EXPECT_EQ((*back)["rejoined"], true);
    ASSERT_TRUE(host.next(RoomEventKind::PlayerReturned));

    // The library follows the same redirect by itself.
    TestClient library;
    ASSERT_TRUE(library.connect(cluster.port(1), "library"));
    // Uses the token just issued to elsewhere, which is still connected, so this is a takeover as
    // well as a redirect.
    library->rejoinRoom("far", (*back)["token"]);
    auto again = library.next(RoomEventKind::Joined);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->rejoined);
    EXPECT_EQ(library->localActor(), 2);
    // Node 0 still has exactly one room, so coming back through node 1 made no second one there.
    EXPECT_EQ(cluster.node(0).roomCount(), 1u);
}

} // namespace
} // namespace velmora::rooms::testing
