// The native transport's one connection to the room service, living on the transports'
// I/O thread: resolve, connect, upgrade, say hello, then read frames into events and
// write the queued requests in order, all through Boost.Beast. It reports through a
// sink and never throws; whatever goes wrong becomes a ConnectFailed or Disconnected
// event. Only BeastTransports.cpp makes these, so only it and this file see Beast.
//
// A node of a cluster may answer a join with a redirect to the node that holds the
// room. The connection then moves there by itself (a new WebSocket, hello, joinRoom
// with the ticket) and reports only what the game would have seen from one server:
// no second Connected, and Joined (or JoinFailed) as before.
#pragma once

#include "rooms/client/ConnectOptions.h"
#include "rooms/client/Redirect.h"
#include "rooms/client/RoomEvent.h"
#include "rooms/client/Transport.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora::rooms {

class ClientConnection final : public Transport,
                               public std::enable_shared_from_this<ClientConnection> {
public:
    // The sink is called on the I/O thread.
    ClientConnection(boost::asio::io_context& io, ConnectOptions options, Sink sink);

    // Any thread. Requests sent before the upgrade wait behind the hello.
    void start() override;
    void send(std::string frame) override;
    // The nick to give in the hello after a redirect (the game may have changed it).
    void setNick(std::string nick) override;
    void close() override;

private:
    using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using Frames = std::deque<std::string>;

    // Each connection of this client (the first, then one per redirect) is a leg;
    // handlers of an earlier leg find their leg number stale and do nothing.
    void connectLeg();
    void onResolved(std::uint64_t leg, boost::beast::error_code error,
                    boost::asio::ip::tcp::resolver::results_type results);
    void onConnected(std::uint64_t leg, boost::beast::error_code error);
    void onUpgraded(std::uint64_t leg, boost::beast::error_code error);
    void readNext();
    void onRead(std::uint64_t leg, boost::beast::error_code error);
    void follow(const Redirect& redirect);
    void writeNext();
    void closeNow();
    void fail(const std::string& message);
    void report(RoomEvent event);

    ConnectOptions mOptions;
    Sink mSink;
    boost::asio::io_context& mIo;
    boost::asio::ip::tcp::resolver mResolver;
    std::unique_ptr<Stream> mStream;
    boost::asio::steady_timer mCloseDeadline;
    boost::beast::flat_buffer mBuffer;
    std::shared_ptr<Frames> mQueue; // the current leg's; a write in flight holds its own
    std::uint64_t mLeg = 0;
    bool mUpgraded = false;
    bool mWriting = false;
    bool mClosing = false;   // close() was called: flush, then the close frame
    bool mCloseSent = false;
    bool mWelcomed = false;
    bool mRedirected = false; // the welcome of the node we were sent to is not news
    bool mEnded = false; // the one ConnectFailed or Disconnected has been reported
};

} // namespace velmora::rooms
