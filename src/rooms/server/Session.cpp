// The connection's I/O: upgrade, the read loop with its size and rate checks, the write
// queue, and the ways a connection ends.
#include "rooms/server/Session.h"

#include "rooms/protocol/FrameWriter.h"
#include "rooms/server/ServerContext.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <limits>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace velmora::rooms {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {
// Bytes asked of the stream per read; frames arrive in pieces of at most this size.
constexpr std::size_t kReadChunk = 4096;
} // namespace

Session::Session(Socket socket, ServerContext& context, std::uint64_t id)
    : mStream(std::move(socket)), mContext(context), mId(id),
      mRate(context.limits.messagesPerSecond), mHelloDeadline(mStream.get_executor()),
      mSilenceTimer(mStream.get_executor()) {
    beast::error_code ignored;
    auto& tcpSocket = beast::get_lowest_layer(mStream).socket();
    // Small frames must not wait for the peer's delayed acknowledgement.
    tcpSocket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    auto endpoint = tcpSocket.remote_endpoint(ignored);
    mAddress = endpoint.address().to_string();
    mPeer = mAddress + ":" + std::to_string(endpoint.port());
}

std::size_t CloseWatch::available_write_bytes() const noexcept {
    if (mSession) {
        mSession->onTransportWrite();
    }
    return kAll;
}

void Session::onTransportWrite() {
    if (!mStream.is_open() && !mClosing && !mFinished) {
        mContext.note("connection {}: failed by a broken frame", mId);
        mClosing = true; // the WebSocket layer finishes the close; the read then ends
        mHelloDeadline.cancel();
        giveUpSeat("closed");
    }
}

Session::~Session() {
    if (mAdmitted) {
        mContext.admission.release(mAddress);
    }
}

void Session::start() {
    boost::asio::dispatch(mStream.get_executor(), [self = shared_from_this()] {
        self->mUpgrade = std::make_unique<http::request<http::string_body>>();
        beast::get_lowest_layer(self->mStream).expires_after(self->mContext.limits.timeout);
        http::async_read(self->mStream.next_layer(), self->mBuffer, *self->mUpgrade,
                         [self](beast::error_code error, std::size_t) {
                             self->onUpgradeRequest(error);
                         });
    });
}

void Session::onUpgradeRequest(beast::error_code error) {
    if (error) {
        mContext.note("connection {} from {}: no upgrade request ({})", mId, mPeer,
                      error.message());
        return;
    }
    if (!websocket::is_upgrade(*mUpgrade)) {
        refuseUpgrade(http::status::upgrade_required, "this server speaks WebSocket only\n");
        return;
    }
    // The whole target must be the path: a query string is refused like any other path.
    if (mUpgrade->target() != kProtocolPath) {
        refuseUpgrade(http::status::not_found, "unknown path; use /v1\n");
        return;
    }
    beast::get_lowest_layer(mStream).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = mContext.limits.timeout;
    timeout.idle_timeout = websocket::stream_base::none(); // watchSilence() does it
    timeout.keep_alive_pings = false;
    mStream.set_option(timeout);
    mStream.set_option(websocket::stream_base::decorator(
        [name = mContext.serverName](websocket::response_type& response) {
            response.set(http::field::server, name);
        }));
    // The frame size limit is enforced by the read loop, so that the connection it
    // closes leaves its room at once instead of after the close handshake.
    mStream.read_message_max(std::numeric_limits<std::uint64_t>::max());
    // Pings and pongs cost as much as messages; they are counted by the same limit.
    mStream.control_callback([this](websocket::frame_type kind, beast::string_view) {
        heard();
        if (kind != websocket::frame_type::close && !mFlooded && !mRate.allow()) {
            mFlooded = true;
            // No stream operation may start inside the callback.
            boost::asio::post(mStream.get_executor(),
                              [self = shared_from_this()] { self->onFlood(); });
        }
    });
    mStream.async_accept(*mUpgrade, [self = shared_from_this()](beast::error_code acceptError) {
        self->onAccepted(acceptError);
    });
}

void Session::refuseUpgrade(http::status status, std::string text) {
    auto response = std::make_shared<http::response<http::string_body>>(status,
                                                                        mUpgrade->version());
    response->set(http::field::server, mContext.serverName);
    response->set(http::field::content_type, "text/plain");
    response->body() = std::move(text);
    response->keep_alive(false);
    response->prepare_payload();
    mContext.note("connection {} from {}: refused ({} {})", mId, mPeer,
                  static_cast<unsigned>(status), std::string(mUpgrade->target()));
    http::async_write(mStream.next_layer(), *response,
                      [self = shared_from_this(), response](beast::error_code, std::size_t) {
                          beast::error_code ignored;
                          beast::get_lowest_layer(self->mStream).socket().shutdown(
                              boost::asio::ip::tcp::socket::shutdown_send, ignored);
                      });
}

void Session::onAccepted(beast::error_code error) {
    mUpgrade.reset();
    mBuffer = beast::flat_buffer(); // the upgrade request is done with; give the memory back
    if (error) {
        mContext.note("connection {} from {}: handshake failed ({})", mId, mPeer,
                      error.message());
        return;
    }
    // From here on the handshake timeout is the wait for the peer's close frame.
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = mContext.limits.closeGrace;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    mStream.set_option(timeout);
    heard();
    watchSilence();
    beast::get_lowest_layer(mStream).rate_policy().watch(this); // the stream is open now
    mContext.lobby.addSession(shared_from_this());
    if (auto refusal = mContext.admission.admit(mAddress)) {
        mContext.note("connection {} from {}: refused, {}", mId, mPeer, refusal->message);
        queue(errorFrame(refusal->code, refusal->message, {}));
        closeGracefully(websocket::close_code::try_again_later);
        readNext();
        return;
    }
    mAdmitted = true;
    mContext.note("connection {} from {}: open", mId, mPeer);
    if (mContext.stopping) {
        closeGracefully(websocket::close_code::going_away);
    } else {
        mHelloDeadline.expires_after(mContext.limits.helloTimeout);
        mHelloDeadline.async_wait([self = shared_from_this()](beast::error_code waitError) {
            if (!waitError) {
                self->onHelloDeadline();
            }
        });
    }
    readNext();
}

void Session::onHelloDeadline() {
    if (mStage != Stage::Greeting || mClosing) {
        return;
    }
    mContext.note("connection {}: no hello within {} ms, disconnecting", mId,
                  mContext.limits.helloTimeout.count());
    queue(errorFrame(code::helloTimeout, "hello must come first, and soon", {}));
    closeGracefully(websocket::close_code::policy_error);
}

void Session::watchSilence() {
    auto timeout = mContext.limits.timeout;
    mSilenceTimer.expires_at(mLastHeard + (mPinged ? timeout : timeout / 2));
    mSilenceTimer.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) {
            self->onSilenceCheck();
        }
    });
}

// A live peer answers the ping, so one that only listens stays connected.
void Session::onSilenceCheck() {
    if (mClosing || mFinished) {
        return; // the close has a deadline of its own
    }
    auto silence = std::chrono::steady_clock::now() - mLastHeard;
    if (silence >= mContext.limits.timeout) {
        finish("timeout");
        beast::get_lowest_layer(mStream).close();
        return;
    }
    if (silence >= mContext.limits.timeout / 2 && !mPinged) {
        mPinged = true;
        if (!mPinging) {
            mPinging = true;
            mStream.async_ping({}, [self = shared_from_this()](beast::error_code) {
                self->mPinging = false;
            });
        }
    }
    watchSilence();
}

void Session::readNext() {
    if (mReading || mHeld || mFinished || mHandling) {
        return;
    }
    mReading = true;
    mStream.async_read_some(mBuffer, kReadChunk,
                            [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                self->onRead(error, bytes);
                            });
}

void Session::onRead(beast::error_code error, std::size_t bytes) {
    mReading = false;
    if (error) {
        finish(error == beast::error::timeout ? "timeout" : "closed");
        return;
    }
    heard();
    mMessageBytes += bytes;
    if (mBuffer.size() > mContext.limits.maxFrameBytes) {
        mOversize = true; // keep reading the frame, but not keeping it
        mBuffer.consume(mBuffer.size());
    }
    if (mMessageBytes > kHardFrameLimit && !mClosing) {
        mContext.note("connection {}: a frame over {} bytes, disconnecting", mId,
                      kHardFrameLimit);
        closeGracefully(websocket::close_code::too_big);
    }
    if (!mStream.is_message_done()) {
        readNext();
        return;
    }
    mMessageBytes = 0;
    bool oversize = std::exchange(mOversize, false);
    bool text = mStream.got_text();
    // Parsed where it lies: the buffer is one block, and the parser copies what it keeps.
    std::string_view message(static_cast<const char*>(mBuffer.data().data()), mBuffer.size());
    if (mClosing) {
        // only the peer's close frame matters now
    } else if (!countMessage()) {
        // the close is under way
    } else if (oversize) {
        refuse(code::tooLarge,
               "frames may be at most " + std::to_string(mContext.limits.maxFrameBytes) +
                   " bytes",
               {});
    } else if (!text) {
        refuse(code::badJson, "frames must be text frames holding one JSON object", {});
    } else {
        mHandling = true; // the message lies in mBuffer: no read may start meanwhile
        handleMessage(message);
        mHandling = false;
    }
    mBuffer.consume(mBuffer.size());
    if (mBuffer.capacity() > 2 * kReadChunk) {
        mBuffer.shrink_to_fit(); // one large frame should not cost memory for good
    }
    readNext();
}

bool Session::countMessage() {
    if (mFlooded || !mRate.allow()) {
        mFlooded = true;
        onFlood();
        return false;
    }
    return true;
}

void Session::onFlood() {
    if (mClosing) {
        return;
    }
    mContext.note("connection {}: more than {} messages a second, disconnecting", mId,
                  mContext.limits.messagesPerSecond);
    // Straight onto the queue, not behind the room: the close follows right away.
    queue(errorFrame(code::rateLimited, "too many messages per second", {}));
    closeGracefully(websocket::close_code::policy_error);
}

void Session::handleMessage(std::string_view text) {
    ParsedRequest parsed = parseRequest(text, mContext.limits);
    if (mStage == Stage::Greeting && !parsed.op.empty() && parsed.op != "hello") {
        refuse(code::notHello, "send hello first", parsed.op);
        return;
    }
    if (!parsed.request) {
        refuse(parsed.request.problem().code.c_str(), parsed.request.problem().message,
               parsed.op);
        return;
    }
    std::visit([this](auto& typed) { handle(typed); }, parsed.request.value());
}

void Session::holdReading() {
    mHeld = true;
}

void Session::resumeReading() {
    mHeld = false;
    readNext();
}

void Session::answer(Frame frame) {
    if (mStage == Stage::InRoom) {
        mRoom->reply(mActor, std::move(frame));
    } else {
        queue(std::move(frame));
    }
}

void Session::deliver(Frame frame) {
    if (mStream.get_executor().running_in_this_thread()) {
        queue(std::move(frame)); // from a room on this loop: no hand-over needed
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(mInboxMutex);
        first = mInbox.empty();
        mInbox.push_back(std::move(frame));
    }
    if (first) {
        boost::asio::post(mStream.get_executor(), [self = shared_from_this()] { self->drainInbox(); });
    }
}

void Session::drainInbox() {
    {
        std::lock_guard lock(mInboxMutex);
        mArrived.swap(mInbox);
    }
    bool queued = false;
    for (Frame& frame : mArrived) {
        queued = enqueue(std::move(frame)) || queued;
    }
    mArrived.clear();
    // All of them are queued before the first write, so they can leave together.
    if (queued && !mWriting && !mQueue.empty()) {
        writeNext();
    }
}

void Session::queue(Frame frame) {
    if (enqueue(std::move(frame)) && !mWriting) {
        writeNext();
    }
}

bool Session::enqueue(Frame frame) {
    if (mClosing || mFinished) {
        return false;
    }
    mQueuedBytes += frame->size();
    mQueue.push_back(std::move(frame));
    if (mQueue.size() > mContext.limits.maxOutgoingMessages ||
        mQueuedBytes > mContext.limits.maxOutgoingBytes) {
        abort("its outgoing queue is full (it does not read)");
        return false;
    }
    return true;
}

void Session::writeNext() {
    mWriting = true;
    if (mQueue.size() > 1 && !mCorked) {
        setCorked(true); // what this wake-up queued leaves in as few segments as fit
    }
    writeFirstFrame(mStream, mQueue, [self = shared_from_this(),
                                      bytes = mQueue.front()->size()](beast::error_code error) {
        if (!error) {
            self->mQueuedBytes -= bytes;
        }
        self->onWrite(error);
    });
}

void Session::onWrite(beast::error_code error) {
    mWriting = false;
    if (mFinished) {
        return;
    }
    if (error) {
        abort("a write failed");
        return;
    }
    if (!mQueue.empty()) {
        writeNext();
        return;
    }
    if (mCorked) {
        setCorked(false);
    }
    if (mClosing) {
        continueClosing();
    }
}

void Session::setCorked(bool corked) {
    mCorked = corked;
    int value = corked ? 1 : 0;
    auto& socket = beast::get_lowest_layer(mStream).socket();
    ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

void Session::shutdown() {
    boost::asio::dispatch(mStream.get_executor(), [self = shared_from_this()] {
        self->closeGracefully(websocket::close_code::going_away);
    });
}

// Sends what is queued (an error saying why, say), then the close frame. The seat goes
// at once: the others must not wait for a peer that may never answer the close.
void Session::closeGracefully(websocket::close_code code) {
    if (mFinished || mClosing) {
        return;
    }
    mClosing = true;
    mCloseCode = code;
    mHelloDeadline.cancel();
    giveUpSeat("closed");
    continueClosing();
}

void Session::continueClosing() {
    if (mWriting) {
        return; // onWrite comes back here once the queue is written
    }
    if (!mQueue.empty()) {
        writeNext();
        return;
    }
    mWriting = true; // the close frame is the last write
    mStream.async_close(mCloseCode, [self = shared_from_this()](beast::error_code) {
        self->finish("closed");
    });
}

void Session::giveUpSeat(const char* reason) {
    if (mRoom && mStage == Stage::InRoom) {
        mRoom->leave(mActor, reason, false);
        mRoom.reset();
        mActor = 0;
        mStage = Stage::Lobby;
    }
}

// For a peer that cannot be told: drop everything and close the socket.
void Session::abort(const char* why) {
    if (mFinished) {
        return;
    }
    mContext.note("connection {}: dropped, {}", mId, why);
    mClosing = true;
    // The frame being written stays until its write completes (it owns the buffer).
    mQueue.erase(mQueue.begin() + (mWriting && !mQueue.empty() ? 1 : 0), mQueue.end());
    beast::get_lowest_layer(mStream).close();
    finish("closed");
}

void Session::finish(const char* reason) {
    if (mFinished) {
        return;
    }
    mFinished = true;
    mClosing = true;
    mHelloDeadline.cancel();
    mSilenceTimer.cancel();
    giveUpSeat(reason);
    mRoom.reset();
    mCandidates.clear();
    mContext.lobby.removeSession(this);
    mContext.note("connection {} from {}: closed ({})", mId, mPeer, reason);
}

} // namespace velmora::rooms
