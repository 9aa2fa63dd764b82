/*
 * Carries one client's session with the room service as a chain of asynchronous steps: resolve,
 * connect, upgrade, then a read loop and a write loop side by side. Public calls only post work to
 * the I/O context, so the state is touched on its one thread and needs no lock. Each handler holds
 * a shared pointer to the connection, which keeps it alive until the handler has run. A redirect
 * starts the chain again under a new leg number. Errors end in fail(), which reports at most one
 * final event.
 */
#include "rooms/client/ClientConnection.h"

#include "rooms/client/EventDecoder.h"
#include "rooms/protocol/FrameWriter.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace velmora::rooms {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

ClientConnection::ClientConnection(boost::asio::io_context& io, ConnectOptions options, Sink sink)
    : mOptions(std::move(options)), mSink(std::move(sink)), mIo(io), mResolver(io),
      mStream(std::make_unique<Stream>(io)), mCloseDeadline(io),
      mQueue(std::make_shared<Frames>()) {
    // The hello is queued before anything else can be, so it is the first frame written after the
    // upgrade.
    mQueue->push_back(helloFrame(mOptions));
}

void ClientConnection::start() {
    // shared_from_this() works only once a shared pointer owns the object, so the first step
    // cannot be taken in the constructor.
    boost::asio::post(mIo, [self = shared_from_this()] { self->connectLeg(); });
}

void ClientConnection::connectLeg() {
    if (mOptions.secure) {
        // The desktop client speaks plain WebSocket only; the browser's speaks both.
        fail("wss://" + mOptions.host + " needs TLS, which this client does not speak");
        return;
    }
    std::uint64_t leg = mLeg;
    mResolver.async_resolve(mOptions.host, std::to_string(mOptions.port),
                            [self = shared_from_this(), leg](beast::error_code error,
                                                             tcp::resolver::results_type results) {
                                self->onResolved(leg, error, std::move(results));
                            });
}

void ClientConnection::onResolved(std::uint64_t leg, beast::error_code error,
                                  tcp::resolver::results_type results) {
    // Both tests are needed: close() leaves the leg number alone, and a redirect does not set
    // mClosing.
    if (mClosing || leg != mLeg) {
        return;
    }
    if (error) {
        fail("cannot resolve " + mOptions.host + ": " + error.message());
        return;
    }
    // This deadline covers the TCP connect only; the WebSocket timeouts set in onConnected() take
    // over after it.
    beast::get_lowest_layer(*mStream).expires_after(mOptions.connectTimeout);
    beast::get_lowest_layer(*mStream).async_connect(
        results, [self = shared_from_this(), leg](beast::error_code connectError,
                                                  const tcp::endpoint&) {
            self->onConnected(leg, connectError);
        });
}

void ClientConnection::onConnected(std::uint64_t leg, beast::error_code error) {
    if (mClosing || leg != mLeg) {
        return;
    }
    if (error) {
        fail("cannot connect to " + mOptions.host + ":" + std::to_string(mOptions.port) + ": " +
             error.message());
        return;
    }
    // The TCP stream's own timer has to be off before the WebSocket stream runs its timeouts, or
    // the two would compete and the old deadline could cut a working connection.
    beast::get_lowest_layer(*mStream).expires_never();
    beast::error_code ignored;
    // Calls are small frames; they must not wait for delayed acknowledgements.
    beast::get_lowest_layer(*mStream).socket().set_option(tcp::no_delay(true), ignored);
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = mOptions.connectTimeout;
    timeout.idle_timeout = mOptions.idleTimeout;
    timeout.keep_alive_pings = true;
    mStream->set_option(timeout);
    mStream->async_handshake(mOptions.host + ":" + std::to_string(mOptions.port), mOptions.path,
                             [self = shared_from_this(), leg](beast::error_code handshakeError) {
                                 self->onUpgraded(leg, handshakeError);
                             });
}

void ClientConnection::onUpgraded(std::uint64_t leg, beast::error_code error) {
    if (mClosing || leg != mLeg) {
        return;
    }
    if (error) {
        fail("the WebSocket upgrade failed: " + error.message());
        return;
    }
    // Must be set before writeNext(), which does nothing until the upgrade is done. The call then
    // sends the hello and whatever was queued behind it.
    mUpgraded = true;
    readNext();
    writeNext();
}

// One read is outstanding at a time: onRead() asks for the next one after it has emptied the
// buffer.
void ClientConnection::readNext() {
    mStream->async_read(mBuffer, [self = shared_from_this(), leg = mLeg](beast::error_code error,
                                                                         std::size_t) {
        if (leg == self->mLeg) {
            self->onRead(leg, error);
        }
    });
}

void ClientConnection::onRead(std::uint64_t, beast::error_code error) {
    if (error) {
        // A close frame from the server ends the read with this error, and its reason text, if
        // there is one, becomes the message.
        if (error == websocket::error::closed) {
            std::string reason(mStream->reason().reason.c_str());
            fail(reason.empty() ? "the server closed the connection" : reason);
        } else {
            fail(error == beast::error::timeout ? "the server stopped answering"
                                                : "the connection failed: " + error.message());
        }
        return;
    }
    std::string text = beast::buffers_to_string(mBuffer.data());
    // async_read appends to the buffer, so the old frame has to go before the next read or the two
    // would run together.
    mBuffer.consume(mBuffer.size());
    if (auto redirect = readRedirect(text)) {
        // No readNext() here: the old stream is gone, and onUpgraded() starts reading on the new
        // one.
        follow(*redirect);
        return;
    }
    RoomEvent event = decodeServerFrame(text);
    if (event.kind == RoomEventKind::Connected) {
        // The flag is cleared as it is read, so a single welcome is swallowed for each redirect.
        bool again = std::exchange(mRedirected, false);
        mWelcomed = true;
        if (again) {
            readNext(); // the game was welcomed once, by the first node
            return;
        }
    }
    report(std::move(event));
    readNext();
}

// Leaves this node politely and takes the held seat on the room's node. Requests the
// game queued meanwhile follow the join there.
void ClientConnection::follow(const Redirect& redirect) {
    // Raised first, so that handlers still pending for the old stream find their number stale.
    ++mLeg;
    // The close handler shares ownership of the old stream, which lives until its close has
    // finished while the new leg already connects.
    auto old = std::shared_ptr<Stream>(std::move(mStream));
    old->async_close(websocket::close_code::normal, [old](beast::error_code) {
        beast::get_lowest_layer(*old).close();
    });
    auto waiting = std::make_shared<Frames>();
    waiting->push_back(helloFrame(mOptions));
    waiting->push_back(seatFrame(redirect));
    // The frame being written belongs to the old node; the rest was never sent.
    for (std::size_t i = mWriting ? 1 : 0; i < mQueue->size(); ++i) {
        waiting->push_back(std::move((*mQueue)[i]));
    }
    mQueue = std::move(waiting);
    mStream = std::make_unique<Stream>(mIo);
    mBuffer.consume(mBuffer.size());
    mUpgraded = false;
    mWriting = false;
    mRedirected = true;
    // Only the address changes; app, version, nick and timeouts carry over to the new node.
    setAddress(mOptions, redirect.node);
    connectLeg();
}

void ClientConnection::send(std::string frame) {
    boost::asio::post(mIo, [self = shared_from_this(), frame = std::move(frame)]() mutable {
        // close() sets mEnded as well, so frames that arrive after a close or a failure are
        // dropped.
        if (self->mEnded) {
            return;
        }
        self->mQueue->push_back(std::move(frame));
        self->writeNext();
    });
}

void ClientConnection::setNick(std::string nick) {
    boost::asio::post(mIo, [self = shared_from_this(), nick = std::move(nick)]() mutable {
        // A hello that is already queued keeps the old nick, since its text was built earlier.
        self->mOptions.nick = std::move(nick);
    });
}

void ClientConnection::writeNext() {
    // A WebSocket stream allows one write at a time, hence mWriting. After a failure nothing more
    // goes out, but a close also sets mEnded and must still flush, so mClosing lifts that bar.
    if (!mUpgraded || mWriting || (mEnded && !mClosing)) {
        return;
    }
    if (mQueue->empty()) {
        // The queue has drained during a close, so the close frame can follow the last request.
        if (mClosing) {
            closeNow();
        }
        return;
    }
    mWriting = true;
    writeFirstFrame(*mStream, *mQueue,
                    [self = shared_from_this(), queue = mQueue, leg = mLeg](beast::error_code error) {
                        if (leg != self->mLeg) {
                            return; // written to a node this client has left
                        }
                        self->mWriting = false;
                        if (error) {
                            self->fail("the connection failed: " + error.message());
                            return;
                        }
                        self->writeNext();
                    });
}

// What was sent before close() still goes out (a last property, say), then the close
// frame; a server that does not answer within a second is cut off.
void ClientConnection::close() {
    boost::asio::post(mIo, [self = shared_from_this()] {
        if (self->mClosing) {
            return;
        }
        self->mClosing = true;
        self->mEnded = true; // the closing side reports its own disconnection
        self->mResolver.cancel();
        self->mCloseDeadline.expires_after(std::chrono::seconds(1));
        self->mCloseDeadline.async_wait([self](beast::error_code error) {
            // Cancelling the timer also runs this handler, with an error; only a real expiry cuts
            // the socket.
            if (!error) {
                beast::get_lowest_layer(*self->mStream).close();
            }
        });
        if (self->mUpgraded) {
            // If a write is in flight this returns at once, and that write's handler carries the
            // flush on.
            self->writeNext();
        } else {
            // Before the upgrade nothing can be flushed, so the queued requests are discarded with
            // the socket.
            beast::get_lowest_layer(*self->mStream).close();
            self->mCloseDeadline.cancel();
        }
    });
}

void ClientConnection::closeNow() {
    if (mCloseSent) {
        return;
    }
    mCloseSent = true;
    mStream->async_close(websocket::close_code::normal,
                         [self = shared_from_this()](beast::error_code) {
                             beast::get_lowest_layer(*self->mStream).close();
                             // The waiting timer holds a pointer to this object, so cancelling it
                             // lets the object go without waiting out the second.
                             self->mCloseDeadline.cancel();
                         });
}

void ClientConnection::fail(const std::string& message) {
    // Closing the socket makes pending operations finish with errors, which may lead back here;
    // mEnded then stops a second report.
    beast::get_lowest_layer(*mStream).close();
    mCloseDeadline.cancel();
    if (mEnded) {
        return;
    }
    mEnded = true;
    RoomEvent event;
    // mWelcomed survives a redirect, so once a node has welcomed the client, failing to reach the
    // next one counts as Disconnected with code "lost".
    event.kind = mWelcomed ? RoomEventKind::Disconnected : RoomEventKind::ConnectFailed;
    bool closedByServer = mStream->reason().code != websocket::close_code::none;
    event.code = mWelcomed ? (closedByServer ? "closed" : "lost") : "connectFailed";
    event.message = message;
    report(std::move(event));
}

void ClientConnection::report(RoomEvent event) {
    // A deliberate close silences everything, including frames still read while the queue is
    // flushed.
    if (!mClosing) {
        mSink(std::move(event));
    }
}

} // namespace velmora::rooms
