/*
 * Brings the room service up and takes it down in a fixed order. Starting opens the listener,
 * joins the cluster when a Redis URL is set and runs the loops last, so a problem on the way is
 * returned before mRunning is set. Stopping asks the sessions to close while the loops still run,
 * waits for them, then stops the loops and leaves the cluster.
 */
#include "rooms/server/RoomServer.h"

#include "rooms/server/Listener.h"
#include "rooms/server/Session.h"

#include <fmt/format.h>

namespace velmora::rooms {

namespace net = boost::asio;

// The thread count is read from mOptions because options has been moved from; this relies on
// mOptions being declared before mLoops.
RoomServer::RoomServer(ServerOptions options)
    : mOptions(std::move(options)), mLoops(mOptions.threads) {
    mContext = std::make_unique<ServerContext>(mOptions.limits, mOptions.serverName,
                                               mOptions.log, mOptions.warn);
    mContext->allowedOrigins = mOptions.allowedOrigins;
}

RoomServer::~RoomServer() {
    // Does nothing if start() never succeeded; otherwise this can block for the default grace of
    // 2000 ms.
    stop();
    mListener.reset();
    // Handlers still queued hold sessions and rooms; they go before the loops do.
    mContext->lobby.clear();
    mLoops.discardHandlers();
}

Check RoomServer::start() {
    if (mRunning) {
        return Problem{"running", "the server is running already"};
    }
    boost::beast::error_code error;
    auto address = net::ip::make_address(mOptions.bindAddress, error);
    if (error) {
        return Problem{"badAddress", fmt::format("\"{}\" is not an IP address",
                                                 mOptions.bindAddress)};
    }
    mListener = std::make_unique<Listener>(mLoops, *mContext);
    error = mListener->open({address, mOptions.port});
    if (error) {
        return Problem{"bindFailed", fmt::format("cannot listen on {}:{}: {}",
                                                 mOptions.bindAddress, mOptions.port,
                                                 error.message())};
    }
    // After open(), because the advertised address needs the real port when the configured one is
    // 0, and before the loops run, so handlers find the cluster pointer already set.
    if (auto problem = joinCluster(address)) {
        return problem;
    }
    mListener->run();
    mRunning = true;
    mLoops.run();
    mContext->note("listening on {}:{} with {} thread(s)", mOptions.bindAddress, port(),
                   mLoops.size());
    return std::nullopt;
}

Check RoomServer::joinCluster(const net::ip::address& bound) {
    if (mOptions.cluster.redisUrl.empty() || mCluster) {
        return std::nullopt;
    }
    {
        auto redis = parseRedisUrl(mOptions.cluster.redisUrl);
        if (!redis) {
            return redis.problem();
        }
        ClusterOptions cluster = mOptions.cluster;
        if (cluster.advertise.empty()) {
            // An unspecified address means every interface, which gives other nodes nothing to
            // connect to.
            if (bound.is_unspecified()) {
                return Problem{"noAdvertise",
                               "a node listening on every address needs --advertise ws://HOST:PORT/v1"};
            }
            cluster.advertise = fmt::format("ws://{}:{}{}", mOptions.bindAddress, port(),
                                            kProtocolPath);
        }
        mCluster = std::make_unique<ClusterDirectory>(
            cluster, redis.value(),
            [this](const std::string& line) { mContext->note("{}", line); },
            [this] { return mContext->lobby.heldRooms(); });
        if (auto problem = mCluster->start()) {
            // Without this a second start() would take the failed directory for a joined cluster
            // and skip joining.
            mCluster.reset();
            return problem;
        }
        mContext->cluster = mCluster.get();
        mContext->lobby.setCluster(mCluster.get());
        mContext->note("node {} of the cluster at {}, reached at {}", mCluster->nodeId(),
                       cluster.redisUrl, cluster.advertise);
    }
    return std::nullopt;
}

std::uint16_t RoomServer::port() const {
    return mListener ? mListener->port() : 0;
}

void RoomServer::stop(std::chrono::milliseconds grace) {
    if (!mRunning) {
        return;
    }
    mRunning = false;
    mContext->stopping = true;
    mListener->stop();
    std::vector<std::shared_ptr<Session>> sessions = mContext->lobby.sessions();
    std::size_t count = sessions.size();
    for (const auto& session : sessions) {
        // Only hands the close to the session's own loop, so the loops must keep running until the
        // wait below is over.
        session->shutdown();
    }
    // These references would otherwise keep closed sessions alive through the wait.
    sessions.clear();
    bool clean = mContext->lobby.waitForNoSessions(std::chrono::steady_clock::now() + grace);
    mContext->note("stopping: {} connection(s) closed{}", count,
                   clean ? "" : ", some peers did not answer in time");
    mLoops.stop();
    // The rooms are gone; the node leaves the shared lobby at once.
    mContext->lobby.setCluster(nullptr);
    // Session::finish() reads this pointer, so it is cleared only once the loops have stopped, and
    // before the directory is destroyed.
    mContext->cluster = nullptr;
    mCluster.reset();
}

std::size_t RoomServer::connectionCount() const {
    return mContext->lobby.sessionCount();
}

std::size_t RoomServer::roomCount() const {
    return mContext->lobby.roomCount();
}

} // namespace velmora::rooms
