/*
 * Runs HttpClient against a real HTTP server on the local machine. A request is answered from a
 * worker, but its callback runs only when the test drains the MainThreadQueue, so each test that
 * wants an answer has to keep draining while it waits. The tests cover plain text, binary bodies,
 * failures, the timeout and a client destroyed with a request still open.
 */
#include "engine/HttpClient.h"

#include "LocalHttpServer.h"
#include "LoopbackPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace velmora::engine {
namespace {

using namespace std::chrono_literals;

// The routes the client is tried against; "/slow" answers only when the server stops.
class LocalServer {
public:
    // The handlers are registered before start(), so no request can meet a half-filled route
    // table.
    LocalServer() {
        mServer.get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello there", "text/plain");
        });
        mServer.get("/picture.png", [](const httplib::Request& request, httplib::Response& response) {
            // The length is given because the bytes hold a zero: without it the string would stop
            // after the eighth byte and the test would no longer cover embedded zeros.
            std::string bytes("\x89PNG\r\n\x1a\n\0\x01", 10);
            // Adding the width parameter to the body lets the test see that the query string
            // reached the server.
            response.set_content(bytes + request.get_param_value("width"), "image/png");
        });
        mServer.get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("nope", "text/plain");
        });
        mServer.get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            mServer.holdUntilStopped();
            response.set_content("late", "text/plain");
        });
        mServer.start();
    }

    std::string url(const std::string& path) const { return mServer.url(path); }

private:
    testing::LocalHttpServer mServer;
};

// Runs "frames" (draining the main-thread queue) until the answer arrives or time is up;
// this waits on a real worker, so it is a deadline, not a timing assertion.
std::optional<HttpResponse> awaitAnswer(HttpClient& client, MainThreadQueue& queue,
                                        const std::string& url, bool picture = false) {
    // Stays empty if the deadline passes first, which the callers catch with ASSERT_TRUE before
    // they read the answer.
    std::optional<HttpResponse> answer;
    auto callback = [&](const HttpResponse& response) { answer = response; };
    if (picture) {
        client.downloadPicture(url, callback);
    } else {
        client.get(url, callback);
    }
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        // The callback runs inside this call, on the calling thread, so answer needs no lock.
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    return answer;
}

class HttpClientTest : public ::testing::Test {
protected:
    // The queue, the log and the server belong to the fixture, so they outlive the client that
    // each test creates as a local.
    MainThreadQueue mQueue;
    Log mLog{"test"};
    LocalServer mServer;
    void SetUp() override { mLog.setEnabled(false); }
};

TEST_F(HttpClientTest, AnswersTextOnTheMainThread) {
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
    // Compared with the thread that runs the callback; an answer given straight from the worker
    // would differ.
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<std::thread::id> answeredOn;
    std::optional<HttpResponse> answer;
    client.get(mServer.url("/hello"), [&](const HttpResponse& response) {
        answeredOn = std::this_thread::get_id();
        answer = response;
    });
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        mQueue.drain();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello there");
    EXPECT_EQ(answeredOn, mainThread);
}

TEST_F(HttpClientTest, DownloadsPictureBytesUnchanged) {
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
    auto answer = awaitAnswer(client, mQueue, mServer.url("/picture.png?width=400&height=400"), true);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->ok);
    EXPECT_EQ(answer->body, std::string("\x89PNG\r\n\x1a\n\0\x01", 10) + "400");
}

TEST_F(HttpClientTest, FailuresAnswerEmptyText) {
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
    // The status tells the failures apart: 404 when the server did answer, 0 when no HTTP answer
    // came at all, as with a closed port, a malformed address or a scheme other than HTTP.
    struct Case {
        std::string url;
        long status;
    };
    const Case cases[] = {
        {mServer.url("/missing"), 404},
        {testing::loopbackUrl(testing::closedLoopbackPort(), "/closed"), 0},
        {"http://[::1:bad/", 0},
        {"file:///etc/passwd", 0},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.url);
        auto answer = awaitAnswer(client, mQueue, failing.url);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok);
        // Holds for the 404 as well, although the server sent "nope" with it: a failed answer
        // never passes the server's text on.
        EXPECT_EQ(answer->body, "");
        EXPECT_EQ(answer->status, failing.status);
        EXPECT_FALSE(answer->error.empty());
    }
}

TEST_F(HttpClientTest, SlowServerAnswersEmptyWithinTheTimeout) {
    // The route holds its answer until the server stops, which is after this test body, so only
    // the 0.3 second timeout can end the request. The 8 second bound below is loose enough for a
    // busy machine, yet well under the 20 seconds awaitAnswer would wait.
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 0.3});
    auto started = std::chrono::steady_clock::now();
    auto answer = awaitAnswer(client, mQueue, mServer.url("/slow"));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->body, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s) << "the timeout cut the wait short";
}

TEST_F(HttpClientTest, DestroyingTheClientDropsAnswersInFlight) {
    // Lives outside the block because the callback refers to it and must not outlive it.
    bool called = false;
    {
        HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
        client.get(mServer.url("/slow"), [&](const HttpResponse&) { called = true; });
    }
    // The client is gone by now; an answer it had left in the queue would run here and set the
    // flag.
    mQueue.drain();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace velmora::engine
