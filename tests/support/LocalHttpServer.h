// A real web server on a free loopback port, run on its own thread for one test. Routes are
// registered before start(); handlers that must not answer yet can hold until the server
// stops, so a test can stand for a slow site without any sleep of its own.
#pragma once

#include "LoopbackPorts.h"

#include <httplib.h>

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace velmora::testing {

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The server's threads read the routes without a lock, so they are all set before start.
    void get(const std::string& pattern, httplib::Server::Handler handler) {
        assert(!mThread.joinable());
        mServer.Get(pattern, std::move(handler));
    }

    // Binds a free port on 127.0.0.1 and returns once the server accepts connections.
    void start() {
        using namespace std::chrono_literals;
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }

    // Releases held handlers first: the server's stop waits for them to answer.
    void stop() {
        {
            std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mRelease.notify_all();
        if (mThread.joinable()) {
            mServer.stop();
            mThread.join();
        }
    }

    // Called from a handler: waits until the server stops, at most `limit`.
    void holdUntilStopped(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mMutex);
        mRelease.wait_for(lock, limit, [this] { return mReleased; });
    }

    int port() const { return mPort; }
    std::string url(const std::string& path = "/") const { return loopbackUrl(mPort, path); }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mRelease;
    bool mReleased = false;
};

} // namespace velmora::testing
