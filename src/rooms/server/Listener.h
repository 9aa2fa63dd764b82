// Accepts connections on the first loop and gives each one a Session on the next loop
// in turn; a failed accept is logged, also with --quiet, since clients then wait
// unanswered.
#pragma once

#include "engine/net/AcceptLoop.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>

#include <cstdint>
#include <memory>

namespace velmora::rooms {

class EventLoops;
struct ServerContext;

class Listener {
public:
    Listener(EventLoops& loops, ServerContext& context);

    // Binds and listens; port 0 picks a free port, read back with port().
    boost::beast::error_code open(const boost::asio::ip::tcp::endpoint& endpoint) {
        return mAccept->open(endpoint);
    }
    std::uint16_t port() const { return mAccept->port(); }

    void run() { mAccept->start(); }
    void stop() { mAccept->stop(); } // any thread

private:
    std::shared_ptr<engine::net::AcceptLoop> mAccept;
};

} // namespace velmora::rooms
