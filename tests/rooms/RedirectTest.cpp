// What every transport reads of a cluster node's redirect, and the addresses it may name:
// the node (ws:// or wss://), the room, the ticket of a join or the token of a rejoin, and
// the frames that take the seat there. A desktop client asked for wss:// says it cannot
// instead of speaking plain WebSocket to a TLS port.
#include "RoomsTestSupport.h"

#include "rooms/client/Redirect.h"

#include <gtest/gtest.h>

namespace velmora::rooms::testing {
namespace {

using nlohmann::json;

// Covers how a client gets from a redirect frame to a seat on another node: an address is split
// into its parts, readRedirect takes the node, room and ticket or token from the frame, and
// seatFrame builds the request to send there. Input that does not fit gives an empty optional at
// both reading steps. The last test runs a real client against a secure address.
TEST(ServiceAddressTest, ReadsPlainAndSecureAddressesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool valid;
        bool secure;
        const char* host;
        int port;
        const char* path;
    };
    // Without a port the scheme decides, 80 for ws and 443 for wss, and without a path the result
    // is "/". The scheme is matched in lower case only, and a port must be all digits, above 0 and
    // within 16 bits, so 0, 70000 and 70a are refused.
    const Case cases[] = {
        {"ws://127.0.0.1:7070/v1", true, false, "127.0.0.1", 7070, "/v1"},
        {"ws://rooms.local/v1", true, false, "rooms.local", 80, "/v1"},
        {"ws://rooms.local:9000", true, false, "rooms.local", 9000, "/"},
        {"wss://rooms.local/v1", true, true, "rooms.local", 443, "/v1"},
        {"wss://rooms.local:8443/v1", true, true, "rooms.local", 8443, "/v1"},
        {"http://127.0.0.1:7070/v1", false, false, "", 0, ""},
        {"WSS://rooms.local/v1", false, false, "", 0, ""},
        {"wss:///v1", false, false, "", 0, ""},
        {"ws://:7070/v1", false, false, "", 0, ""},
        {"ws://127.0.0.1:0/v1", false, false, "", 0, ""},
        {"ws://127.0.0.1:70000/v1", false, false, "", 0, ""},
        {"ws://127.0.0.1:70a/v1", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = parseServiceAddress(c.text);
        // Ends the whole test on a mismatch, because the checks below would otherwise dereference
        // an empty optional.
        ASSERT_EQ(address.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(address->secure, c.secure);
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
            EXPECT_EQ(address->path, c.path);
            // Writing the address out and parsing it again must keep the port, including a default
            // such as 443 that the original text never spelled out.
            EXPECT_EQ(parseServiceAddress(serviceUrl(*address))->port, address->port);
        }
    }
}

TEST(RedirectTest, ReadsTheNodeRoomAndTicketOrTokenOfARedirect) {
    const auto join = readRedirect(R"({"op":"redirect","url":"ws://10.0.0.2:7071/v1","room":"4711","ticket":"t1"})");
    ASSERT_TRUE(join);
    EXPECT_FALSE(join->node.secure);
    EXPECT_EQ(join->node.host, "10.0.0.2");
    EXPECT_EQ(join->node.port, 7071);
    EXPECT_EQ(join->room, "4711");
    // Compared as parsed JSON, so key order does not matter, but an extra member such as an empty
    // token would fail.
    EXPECT_EQ(json::parse(seatFrame(*join)), json({{"op", "joinRoom"}, {"room", "4711"}, {"ticket", "t1"}}));

    const auto rejoin = readRedirect(R"({"op":"redirect","url":"wss://rooms.example/v1","room":"r","token":"k"})");
    ASSERT_TRUE(rejoin);
    EXPECT_TRUE(rejoin->node.secure);
    EXPECT_EQ(rejoin->node.port, 443);
    // A token in place of a ticket changes the operation to rejoinRoom.
    EXPECT_EQ(json::parse(seatFrame(*rejoin)), json({{"op", "rejoinRoom"}, {"room", "r"}, {"token", "k"}}));
}

// The word "redirect" as a room name or inside an array is not enough: op must say it, and url and
// room must both be usable strings.
TEST(RedirectTest, OtherFramesAndBrokenRedirectsAreNotFollowed) {
    for (const char* text : {
             R"({"op":"joined","room":"redirect"})",
             R"({"op":"redirect","url":"ws://10.0.0.2:7071/v1"})",
             R"({"op":"redirect","url":"ws://10.0.0.2:7071/v1","room":""})",
             R"({"op":"redirect","url":"http://10.0.0.2/v1","room":"r"})",
             R"({"op":"redirect","url":7,"room":"r"})",
             R"({"op":"redirect","url":"ws://10.0.0.2:7071/v1","room":["r"]})",
             R"({"op":"redirect","url":"ws://10.0.0.2:99999/v1","room":"r"})",
             R"(["redirect"])",
             R"({"op":"redirect")",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readRedirect(text));
    }
    // A ticket that is not text is dropped, not thrown over.
    const auto odd = readRedirect(R"({"op":"redirect","url":"ws://h/v1","room":"r","ticket":5})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->ticket, "");
}

TEST(RedirectTest, TheDesktopClientRefusesASecureAddressWithAReason) {
    TestClient client;
    ConnectOptions options;
    options.secure = true;
    options.port = freeLoopbackPort();
    client->connect(options);
    const auto failed = client.next(RoomEventKind::ConnectFailed);
    ASSERT_TRUE(failed);
    // The message has to mention TLS, so a bare report of a refused connection would not pass.
    EXPECT_NE(failed->message.find("TLS"), std::string::npos) << failed->message;
}

} // namespace
} // namespace velmora::rooms::testing
