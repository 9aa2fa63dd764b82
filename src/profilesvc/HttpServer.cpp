/*
 * Spreads connections over several event loops, each run by one thread, and closes them down in
 * stages. listen() comes before run(), which starts accepting. Each accepted socket passes through
 * admit(), which registers its session by weak reference under mMutex; the session's destructor
 * calls forget() to take it out. stop() waits for that register to empty before it ends the loops
 * and joins their threads.
 */
#include "profilesvc/HttpServer.h"

#include <future>

namespace velmora::profilesvc {

namespace net = boost::asio;
using net::ip::tcp;
using boost::system::error_code;

namespace {

// A count of zero or less still gives one loop, because the constructor takes mLoops.front() and
// divides by mLoops.size().
std::vector<std::unique_ptr<net::io_context>> makeLoops(int threads) {
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (int i = 0; i < std::max(1, threads); ++i) {
        loops.push_back(std::make_unique<net::io_context>(1));
    }
    return loops;
}

} // namespace

HttpServer::HttpServer(HttpLimits limits, HttpSession::Answerer answerer, int threads)
    : mLimits(limits), mAnswerer(std::move(answerer)), mLoops(makeLoops(threads)),
      mAccept(std::make_shared<engine::net::AcceptLoop>(
          *mLoops.front(),
          [this]() -> net::io_context& {
              // Round robin: with three loops, successive calls hand out loops 0, 1, 2, then 0
              // again.
              net::io_context& loop = *mLoops[mNextLoop];
              mNextLoop = (mNextLoop + 1) % mLoops.size();
              return loop;
          },
          [this](engine::net::AcceptLoop::Socket socket) { admit(tcp::socket(std::move(socket))); })) {}

HttpServer::~HttpServer() { stop(std::chrono::milliseconds(0)); }

std::optional<std::string> HttpServer::listen(const std::string& address, int port) {
    error_code error;
    const auto ip = net::ip::make_address(address, error);
    if (error) {
        return "cannot listen on " + address + ":" + std::to_string(port) + ": not an IP address";
    }
    error = mAccept->open(tcp::endpoint(ip, static_cast<unsigned short>(port)));
    if (error) {
        return "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message();
    }
    mPort = mAccept->port();
    return std::nullopt;
}

void HttpServer::run() {
    mAccept->start();
    for (auto& loop : mLoops) {
        // Without a work guard, run() would return as soon as its loop had nothing to do, ending
        // the thread before a connection reached it.
        mKeepRunning.push_back(net::make_work_guard(*loop));
        mThreads.emplace_back([&context = *loop] { context.run(); });
    }
}

void HttpServer::admit(tcp::socket socket) {
    // Declared outside the lock because dropping the last reference runs forget(), which takes
    // mMutex again.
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
    // True before run() and after a finished stop(), so the destructor can follow an explicit
    // stop().
    if (mThreads.empty()) {
        return;
    }
    std::promise<void> closed;
    mAccept->stop([&closed] { closed.set_value(); });
    closed.get_future().wait();

    // The sessions are gathered under the lock but acted on and released after it, since releasing
    // the last reference calls forget().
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
    // Must follow the waits above: the loops have to keep running to carry out the posted closes.
    for (auto& loop : mLoops) {
        loop->stop();
    }
    for (std::thread& thread : mThreads) {
        thread.join();
    }
    mThreads.clear();
}

} // namespace velmora::profilesvc
