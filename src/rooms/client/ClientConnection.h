// The client's side of one WebSocket connection, living on the client's I/O thread:
// resolve, connect, upgrade, say hello, then read frames into events and write the
// queued requests in order. It reports through a sink and never throws; whatever goes
// wrong becomes a ConnectFailed or Disconnected event.
#pragma once

#include "rooms/client/RoomEvent.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace velmora::rooms {

struct ConnectOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7070;
    std::string path = "/v1";
    std::string app = "velmora";
    std::string version;
    std::string nick;
    std::chrono::milliseconds connectTimeout{10000};
    // Silence from the server before the connection counts as lost; pings are sent
    // half-way, so a live server always answers in time.
    std::chrono::milliseconds idleTimeout{10000};
};

class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
public:
    using Sink = std::function<void(RoomEvent)>; // called on the I/O thread

    ClientConnection(boost::asio::io_context& io, ConnectOptions options, Sink sink);

    // Any thread. Requests sent before the upgrade wait behind the hello.
    void start();
    void send(std::string frame);
    void close();

private:
    void onResolved(boost::beast::error_code error,
                    boost::asio::ip::tcp::resolver::results_type results);
    void onConnected(boost::beast::error_code error);
    void onUpgraded(boost::beast::error_code error);
    void readNext();
    void onRead(boost::beast::error_code error);
    void writeNext();
    void closeNow();
    void fail(const std::string& message);
    void report(RoomEvent event);

    ConnectOptions mOptions;
    Sink mSink;
    boost::asio::ip::tcp::resolver mResolver;
    boost::beast::websocket::stream<boost::beast::tcp_stream> mStream;
    boost::asio::steady_timer mCloseDeadline;
    boost::beast::flat_buffer mBuffer;
    std::deque<std::string> mQueue;
    bool mUpgraded = false;
    bool mWriting = false;
    bool mClosing = false;   // close() was called: flush, then the close frame
    bool mCloseSent = false;
    bool mWelcomed = false;
    bool mEnded = false; // the one ConnectFailed or Disconnected has been reported
};

} // namespace velmora::rooms
