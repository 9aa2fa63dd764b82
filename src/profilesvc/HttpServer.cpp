#include "profilesvc/HttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <future>

namespace velmora::profilesvc {

namespace net = boost::asio;
using net::ip::tcp;
using boost::system::error_code;

namespace {

std::vector<std::unique_ptr<net::io_context>> makeLoops(int threads) {
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (int i = 0; i < std::max(1, threads); ++i) {
        loops.push_back(std::make_unique<net::io_context>(1));
    }
    return loops;
}

} // namespace

HttpServer::HttpServer(HttpLimits limits, HttpSession::Answerer answerer, int threads)
    : mLimits(limits), mAnswerer(std::move(answerer)), mLoops(makeLoops(threads)), mAcceptor(*mLoops.front()),
      mAcceptPause(*mLoops.front()) {}

HttpServer::~HttpServer() { stop(std::chrono::milliseconds(0)); }

std::optional<std::string> HttpServer::listen(const std::string& address, int port) {
    error_code error;
    const auto ip = net::ip::make_address(address, error);
    if (error) {
        return "cannot listen on " + address + ":" + std::to_string(port) + ": not an IP address";
    }
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    mAcceptor.open(endpoint.protocol(), error);
    // Address reuse only, never port reuse: a second instance on a port in use must fail.
    if (!error) {
        mAcceptor.set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error) {
        mAcceptor.bind(endpoint, error);
    }
    if (!error) {
        mAcceptor.listen(net::socket_base::max_listen_connections, error);
    }
    if (!error) {
        mPort = mAcceptor.local_endpoint(error).port();
    }
    if (error) {
        return "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message();
    }
    return std::nullopt;
}

void HttpServer::run() {
    net::post(mAcceptor.get_executor(), [this] { acceptNext(); });
    for (auto& loop : mLoops) {
        mKeepRunning.push_back(net::make_work_guard(*loop));
        mThreads.emplace_back([&context = *loop] { context.run(); });
    }
}

void HttpServer::acceptNext() {
    net::io_context& loop = *mLoops[mNextLoop];
    mNextLoop = (mNextLoop + 1) % mLoops.size();
    mAcceptor.async_accept(loop, [this](error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !mAcceptor.is_open()) {
            return;
        }
        if (error) {
            // Out of descriptors and the like: wait a little and accept again.
            mAcceptPause.expires_after(std::chrono::milliseconds(100));
            mAcceptPause.async_wait([this](error_code) { acceptNext(); });
            return;
        }
        std::shared_ptr<HttpSession> session;
        {
            std::lock_guard lock(mMutex);
            if (!mStopping) {
                const std::uint64_t id = mNextId++;
                session = std::make_shared<HttpSession>(std::move(socket), id, mLimits, mAnswerer,
                                                        [this](std::uint64_t closed) { forget(closed); });
                mSessions.emplace(id, session);
            }
        }
        if (session) {
            session->start();
        }
        acceptNext();
    });
}

void HttpServer::forget(std::uint64_t id) {
    std::lock_guard lock(mMutex);
    mSessions.erase(id);
    if (mSessions.empty()) {
        mAllClosed.notify_all();
    }
}

std::size_t HttpServer::openConnections() const {
    std::lock_guard lock(mMutex);
    return mSessions.size();
}

void HttpServer::stop(std::chrono::milliseconds drain) {
    if (mThreads.empty()) {
        return;
    }
    std::promise<void> closed;
    net::post(mAcceptor.get_executor(), [this, &closed] {
        error_code ignored;
        mAcceptor.close(ignored);
        mAcceptPause.cancel();
        closed.set_value();
    });
    closed.get_future().wait();

    const auto tellAll = [this](auto&& action) {
        std::vector<std::shared_ptr<HttpSession>> open;
        {
            std::lock_guard lock(mMutex);
            for (const auto& [id, weak] : mSessions) {
                if (auto session = weak.lock()) {
                    open.push_back(std::move(session));
                }
            }
        }
        for (const auto& session : open) {
            action(*session);
        }
    };
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    tellAll([](HttpSession& session) { session.stopWhenIdle(); });
    {
        std::unique_lock lock(mMutex);
        mAllClosed.wait_for(lock, drain, [this] { return mSessions.empty(); });
    }
    tellAll([](HttpSession& session) { session.closeNow(); });
    {
        std::unique_lock lock(mMutex);
        mAllClosed.wait_for(lock, std::chrono::seconds(2), [this] { return mSessions.empty(); });
    }
    mKeepRunning.clear();
    for (auto& loop : mLoops) {
        loop->stop();
    }
    for (std::thread& thread : mThreads) {
        thread.join();
    }
    mThreads.clear();
}

} // namespace velmora::profilesvc
