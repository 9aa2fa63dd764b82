#include "engine/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora::engine {
namespace {

using namespace std::chrono_literals;

// A real HTTP server on a free loopback port, run on its own thread for one test.
class LocalServer {
public:
    LocalServer() {
        mServer.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello there", "text/plain");
        });
        mServer.Get("/picture.png", [](const httplib::Request& request, httplib::Response& response) {
            std::string bytes("\x89PNG\r\n\x1a\n\0\x01", 10);
            response.set_content(bytes + request.get_param_value("width"), "image/png");
        });
        mServer.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("nope", "text/plain");
        });
        mServer.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mMutex);
            mRelease.wait_for(lock, 10s, [this] { return mReleased; });
            response.set_content("late", "text/plain");
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~LocalServer() {
        {
            std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mRelease.notify_all();
        mServer.stop();
        mThread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mRelease;
    bool mReleased = false;
};

// Runs "frames" (draining the main-thread queue) until the answer arrives or time is up;
// this waits on a real worker, so it is a deadline, not a timing assertion.
std::optional<HttpResponse> awaitAnswer(HttpClient& client, MainThreadQueue& queue,
                                        const std::string& url, bool picture = false) {
    std::optional<HttpResponse> answer;
    auto callback = [&](const HttpResponse& response) { answer = response; };
    if (picture) {
        client.downloadPicture(url, callback);
    } else {
        client.get(url, callback);
    }
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    return answer;
}

// A loopback port that nothing listens on: bound once to learn a free number, then closed.
int freeClosedPort() {
    int socketDescriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketDescriptor);
    return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    MainThreadQueue mQueue;
    Log mLog{"test"};
    LocalServer mServer;
    void SetUp() override { mLog.setEnabled(false); }
};

TEST_F(HttpClientTest, AnswersTextOnTheMainThread) {
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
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
    struct Case {
        std::string url;
        long status;
    };
    const Case cases[] = {
        {mServer.url("/missing"), 404},
        {"http://127.0.0.1:" + std::to_string(freeClosedPort()) + "/closed", 0},
        {"http://[::1:bad/", 0},
        {"file:///etc/passwd", 0},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.url);
        auto answer = awaitAnswer(client, mQueue, failing.url);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok);
        EXPECT_EQ(answer->body, "");
        EXPECT_EQ(answer->status, failing.status);
        EXPECT_FALSE(answer->error.empty());
    }
}

TEST_F(HttpClientTest, SlowServerAnswersEmptyWithinTheTimeout) {
    HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 0.3});
    auto started = std::chrono::steady_clock::now();
    auto answer = awaitAnswer(client, mQueue, mServer.url("/slow"));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->body, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s) << "the timeout cut the wait short";
}

TEST_F(HttpClientTest, DestroyingTheClientDropsAnswersInFlight) {
    bool called = false;
    {
        HttpClient client(mQueue, mLog, HttpSettings{.timeoutSeconds = 5.0});
        client.get(mServer.url("/slow"), [&](const HttpResponse&) { called = true; });
    }
    mQueue.drain();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace velmora::engine
