// A TCP listener for the programs' servers: it accepts connections one after the other
// on the loop of its acceptor and hands each to the next of the server's event loops,
// as a socket of that loop. A failed accept (out of descriptors and the like) is
// reported and tried again after a short pause, so that a listener never stops for good
// while its server runs.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace velmora::engine::net {

class AcceptLoop : public std::enable_shared_from_this<AcceptLoop> {
public:
    using Loop = boost::asio::io_context;
    // The concrete executor of the loop the connection goes to, as the servers use it.
    using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Loop::executor_type>;
    using NextLoop = std::function<Loop&()>;         // on the acceptor's loop
    using Accepted = std::function<void(Socket)>;    // on the acceptor's loop
    using Failed = std::function<void(const boost::system::error_code&)>;

    AcceptLoop(Loop& acceptorLoop, NextLoop nextLoop, Accepted accepted, Failed failed = {});

    // Opens, binds (port 0: any free port) and listens; the address may be reused once
    // its last connection is gone, the port never shared with a running listener.
    boost::system::error_code open(const boost::asio::ip::tcp::endpoint& endpoint);
    std::uint16_t port() const { return mPort; }

    void start(); // any thread: accepting begins on the acceptor's loop
    // Any thread: the acceptor closes on its loop, then `closed` (if any) is called there.
    void stop(std::function<void()> closed = {});

private:
    void acceptNext();

    boost::asio::ip::tcp::acceptor mAcceptor;
    boost::asio::steady_timer mPause; // after a failed accept
    NextLoop mNextLoop;
    Accepted mAccepted;
    Failed mFailed;
    std::uint16_t mPort = 0;
};

} // namespace velmora::engine::net
