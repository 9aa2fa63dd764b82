// Accepts connections on the first loop and gives each one a Session on the next loop
// in turn.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace velmora::rooms {

class EventLoops;
struct ServerContext;

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(EventLoops& loops, ServerContext& context);

    // Binds and listens; port 0 picks a free port, read back with port().
    boost::beast::error_code open(const boost::asio::ip::tcp::endpoint& endpoint);
    std::uint16_t port() const { return mPort; }

    void run();
    void stop(); // any thread

private:
    void acceptNext();

    EventLoops& mLoops;
    boost::asio::ip::tcp::acceptor mAcceptor;
    boost::asio::steady_timer mPause; // after a failed accept (out of descriptors)
    ServerContext& mContext;
    std::uint16_t mPort = 0;
    std::uint64_t mNextId = 1;
};

} // namespace velmora::rooms
