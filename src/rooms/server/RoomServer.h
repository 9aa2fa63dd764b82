// The room service as an object: binds, runs its I/O threads, and stops by closing
// every connection with a close frame. velmora-rooms wraps it; tests start it
// in-process on port 0 and read the chosen port back.
#pragma once

#include "rooms/protocol/Limits.h"
#include "rooms/protocol/Problem.h"
#include "rooms/server/EventLoops.h"
#include "rooms/server/ServerContext.h"

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::rooms {

class Listener;

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 7070; // 0: any free port
    int threads = 1;
    Limits limits;
    std::string serverName = "velmora-rooms/1";
    LogCallback log; // one line per connection event; empty: silent
    // Lines for the operator that --quiet does not silence (limits reached), each kind
    // at most once per 10 s; empty: silent.
    LogCallback warn;
    // Origin headers accepted from browsers; empty: every origin (the default).
    std::vector<std::string> allowedOrigins;
    // With a Redis URL the server is one node of a cluster sharing that Redis.
    ClusterOptions cluster;
};

class RoomServer {
public:
    explicit RoomServer(ServerOptions options);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds and starts the threads; a problem when the address cannot be used.
    Check start();
    std::uint16_t port() const;

    // Closes every connection with a close frame (going away), waits up to `grace` for
    // the peers to answer, then stops the threads. Safe to call twice.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

    std::size_t connectionCount() const;
    std::size_t roomCount() const;

private:
    Check joinCluster(const boost::asio::ip::address& bound);

    ServerOptions mOptions;
    // The context (rooms, sessions) outlives the loops' handlers; it is declared first
    // so it is destroyed last.
    std::unique_ptr<ServerContext> mContext;
    std::unique_ptr<ClusterDirectory> mCluster; // after the context: gone before it
    EventLoops mLoops;
    std::unique_ptr<Listener> mListener;
    bool mRunning = false;
};

} // namespace velmora::rooms
