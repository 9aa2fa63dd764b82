// The services' HTTP front against a real server on loopback, as a hostile or careless
// client meets it: pipelined requests, framing HTTP/1.1 forbids, heads too large, bodies
// too large, heads too slow, idle keep-alive, many slow clients at once, and a stop while
// clients are still connected. Each case ends with proof that others are still served.
#include "RawConnection.h"
#include "ServicesFixture.h"

#include <thread>

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// A request known to answer 200, used both as the ordinary request on raw connections and as the
// proof that the server still works.
constexpr const char* PROFILES = "/webserver/Rummy_Server.php?command=getRandomPlayers&id=1";

// Each header line passed in must end in its own CRLF; the one added here is the blank line that
// ends the head. Headers given by the caller replace the default, so they have to include Host
// themselves.
std::string request(const std::string& target, const std::string& headers = "Host: x\r\n") {
    return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

class HttpFrontTest : public ServicesFixture {
protected:
    // Short deadlines, so the tests wait for them in well under a second each.
    profilesvc::ServicesOptions quickOptions() const {
        auto options = defaultOptions();
        options.mLimits.mHeadDeadline = 400ms;
        options.mLimits.mIdleDeadline = 600ms;
        options.mStopDeadline = 500ms;
        return options;
    }

    // Goes through the fixture's own client and not the connection under test, which may be closed
    // by now.
    void expectStillServed() {
        EXPECT_EQ(get(PROFILES).mStatus, 200);
    }
};

TEST_F(HttpFrontTest, PipelinedRequestsAreAllAnsweredInTheirOrder) {
    startServer();
    RawConnection connection(server().port());
    // All four requests go out in one piece, before any answer is read. The two 404s in the middle
    // must not end the connection or swallow what follows them.
    ASSERT_TRUE(connection.send(request(PROFILES) + request("/avatars/nobody.png") + request("/nowhere") +
                                request("/avatars/avatar1.png?width=8")));
    const std::string answers = connection.receive(5s, 4);
    EXPECT_EQ(RawConnection::statuses(answers), (std::vector<int>{200, 404, 404, 200}));
    EXPECT_FALSE(connection.closedWithin(100ms)); // still open for more
}

TEST_F(HttpFrontTest, FramingThatHttpForbidsIsRefusedWith400AndTheConnectionClosed) {
    startServer();
    struct Case {
        const char* mLabel;
        std::string mRequest;
    };
    // In the cases with a doubtful length, two readers could disagree on where the request ends:
    // with 23 and 0, one would take the next 23 bytes as a body and the other as a new request.
    // Refusing and closing leaves nothing to interpret.
    const Case cases[] = {
        {"two lengths", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 23\r\nContent-Length: 0\r\n\r\n"},
        {"a list of lengths", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 23, 0\r\n\r\n"},
        {"space before the colon", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length : 23\r\n\r\n"},
        {"negative length", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n"},
        {"length and chunks", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"},
        {"no Host", "GET / HTTP/1.1\r\n\r\n"},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"},
        {"not HTTP", "HELLO THERE\r\n\r\n"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.mLabel);
        // A new connection for each case, since the server closes it after the refusal.
        RawConnection connection(server().port());
        ASSERT_TRUE(connection.send(refused.mRequest));
        const std::string answer = connection.receive(3s);
        // Exactly one status: no second answer may come from bytes left over after the refused
        // head.
        EXPECT_EQ(RawConnection::statuses(answer), std::vector<int>{400});
        EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << answer;
        EXPECT_TRUE(connection.closedWithin(2s));
    }
    // HTTP/1.0 had no Host header.
    RawConnection old(server().port());
    ASSERT_TRUE(old.send(std::string("GET ") + PROFILES + " HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(RawConnection::statuses(old.receive(3s)), std::vector<int>{200});
    expectStillServed();
}

TEST_F(HttpFrontTest, HeadsOverTheirCapsGet431AndBodiesOverTheirsGet413) {
    startServer();
    std::string manyHeaders;
    // With Host that makes 102 header lines but only about 900 bytes from the loop, so it is the
    // number of lines that is refused here and not their size.
    for (int i = 0; i < 101; ++i) {
        manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    }
    // Three ways to be too large: too many lines, a single line of 17 KiB, and a request line of
    // 20 KiB.
    const std::string cases[] = {
        request(PROFILES, "Host: x\r\n" + manyHeaders),
        request(PROFILES, "Host: x\r\nX-Big: " + std::string(17 * 1024, 'a') + "\r\n"),
        request("/" + std::string(20 * 1024, 'a')),
    };
    for (const std::string& tooLarge : cases) {
        SCOPED_TRACE(tooLarge.substr(0, 80));
        RawConnection connection(server().port());
        // The result of sending is not checked, because the server may answer and close before it
        // has taken everything.
        connection.send(tooLarge);
        EXPECT_EQ(RawConnection::statuses(connection.receive(3s)), std::vector<int>{431});
    }
    {
        RawConnection connection(server().port());
        // The body is exactly as long as announced, so its size is the only thing wrong with the
        // request.
        connection.send(request(PROFILES, "Host: x\r\nContent-Length: 100000\r\n") + std::string(100000, 'b'));
        EXPECT_EQ(RawConnection::statuses(connection.receive(3s)), std::vector<int>{413});
    }
    // A flood of header lines ends with the 431 and a closed connection, however much follows.
    RawConnection flood(server().port());
    // No blank line follows, so the head never ends and the server has to stop by itself.
    flood.send("GET / HTTP/1.1\r\nHost: x\r\n");
    const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    std::size_t sent = 0;
    // Ends when sending fails because the server has closed, or at 64 MiB, which counts as a
    // failure below.
    while (sent < (64u << 20) && flood.send(line)) {
        sent += line.size();
    }
    EXPECT_LT(sent, 64u << 20) << "the server kept reading the flood";
    expectStillServed();
}

// Covers both deadlines: a connection that sends nothing and one that stops after its first line
// fall under the head deadline, and one that has had its answer falls under the idle deadline.
TEST_F(HttpFrontTest, AHeadTooSlowOrAnIdleKeepAliveIsClosedAfterItsDeadline) {
    startServer(quickOptions());
    RawConnection silent(server().port());
    RawConnection dripping(server().port());
    dripping.send("GET / HTTP/1.1\r\n");
    RawConnection idle(server().port());
    idle.send(request(PROFILES));
    ASSERT_EQ(RawConnection::statuses(idle.receive(3s, 1)), std::vector<int>{200});

    // Taken after the connections were opened, so part of their time has already run. The lower
    // bounds below are therefore 100 ms under the deadlines: 300 for 400 and 500 for 600.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.closedWithin(3s));
    EXPECT_TRUE(dripping.closedWithin(3s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_TRUE(idle.closedWithin(3s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
    expectStillServed();
}

// 300 unfinished heads face four threads. If a waiting client held a thread, the first four would
// be enough to block everyone else.
TEST_F(HttpFrontTest, ManySlowClientsDoNotKeepOthersWaiting) {
    startServer(); // four threads, default deadlines
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server().port()));
        // Stops in the middle of a header line; the list keeps the connections open through all
        // rounds.
        slow.back()->send("GET / HTTP/1.1\r\nX-Slow: ");
    }
    for (int round = 0; round < 20; ++round) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(get(PROFILES).mStatus, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
}

TEST_F(HttpFrontTest, StoppingClosesIdleConnectionsAtOnceAndTheRestAfterTheDeadline) {
    startServer(quickOptions());
    RawConnection idle(server().port());
    idle.send(request(PROFILES));
    ASSERT_EQ(RawConnection::statuses(idle.receive(3s, 1)), std::vector<int>{200});
    RawConnection dripping(server().port());
    dripping.send("GET / HTTP/1.1\r\nX-Slow: a");

    const auto start = std::chrono::steady_clock::now();
    // Stopping waits for connections that are still busy, so it runs on a second thread while this
    // one watches them close.
    std::thread stopping([this] { server().stop(); });
    // 300 ms is less than the stop deadline of 500 ms, so an idle connection that was merely left
    // to that deadline would fail here.
    EXPECT_TRUE(idle.closedWithin(300ms));
    EXPECT_TRUE(dripping.closedWithin(3s));
    stopping.join();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 2s);
    // After the stop the port must no longer accept anyone.
    EXPECT_FALSE(RawConnection(server().port()).connected());
}

} // namespace
} // namespace velmora::testing
