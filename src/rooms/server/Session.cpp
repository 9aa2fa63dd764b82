// The connection's I/O: the read loop with its size and rate checks, the
// gathered writes, and the ways a connection ends.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <utility>

namespace velmora::rooms {

namespace beast = boost::beast;
namespace http = beast::http;
using websocket::CloseCode;
using websocket::Opcode;
using websocket::ReadEvent;

namespace {
// A write buffer that one burst grew past this is given back once written.
constexpr std::size_t kKeptWriteCapacity = 16 * 1024;
// Fragments shorter than this count against the rate limit (see handleEvent).
constexpr std::uint64_t kCountedFragmentBytes = 512;
} // namespace

Session::Session(Socket socket, ServerContext& context, std::uint64_t id)
    : mSocket(std::move(socket)), mLoopContext(&mSocket.get_executor().context()),
      mContext(context), mId(id),
      mRate(context.limits.messagesPerSecond),
      mReader(context.limits.maxFrameBytes, kHardFrameLimit),
      mDeadline(mSocket.get_executor()), mSilenceTimer(mSocket.get_executor()) {
    beast::error_code ignored;
    // Small frames must not wait for the peer's delayed acknowledgement.
    mSocket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    auto endpoint = mSocket.remote_endpoint(ignored);
    mAddress = endpoint.address().to_string();
    mPeer = mAddress + ":" + std::to_string(endpoint.port());
}

Session::~Session() {
    if (mAdmitted) {
        mContext.admission.release(mAddress);
    }
}

void Session::armDeadline(std::chrono::milliseconds after, Deadline purpose) {
    std::uint64_t serial = ++mDeadlineSerial;
    mDeadline.expires_after(after);
    mDeadline.async_wait([self = shared_from_this(), serial, purpose](beast::error_code error) {
        if (error) {
            return;
        }
        // An expiry queued before the connection moved runs on the old loop.
        self->onOwnLoop([self, serial, purpose] {
            if (serial == self->mDeadlineSerial) {
                self->onDeadline(purpose);
            }
        });
    });
}

void Session::cancelDeadline() {
    ++mDeadlineSerial;
    mDeadline.cancel();
}

void Session::onDeadline(Deadline purpose) {
    if (mFinished) {
        return;
    }
    switch (purpose) {
    case Deadline::Upgrade: {
        mContext.note("connection {} from {}: no upgrade within {} ms", mId, mPeer,
                      mContext.limits.timeout.count());
        mFinished = true;
        beast::error_code ignored;
        mSocket.close(ignored);
        return;
    }
    case Deadline::Hello:
        onHelloDeadline();
        return;
    case Deadline::CloseAnswer:
        finish("closed"); // the peer did not answer the close in time
        return;
    }
}

void Session::onHelloDeadline() {
    if (mStage != Stage::Greeting || mClosing) {
        return;
    }
    mContext.note("connection {}: no hello within {} ms, disconnecting", mId,
                  mContext.limits.helloTimeout.count());
    queue(errorFrame(code::helloTimeout, "hello must come first, and soon", {}));
    closeGracefully(CloseCode::PolicyError);
}

void Session::watchSilence() {
    auto timeout = mContext.limits.timeout;
    mSilenceTimer.expires_at(mLastHeard + (mPinged ? timeout : timeout / 2));
    mSilenceTimer.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) {
            self->onOwnLoop([self] { self->onSilenceCheck(); });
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
        return;
    }
    if (silence >= mContext.limits.timeout / 2 && !mPinged) {
        mPinged = true;
        if (enqueue(Opcode::Ping, {})) {
            flushSoon();
        }
    }
    watchSilence();
}

void Session::readNext() {
    if (mReading || mHeld || mFinished || mHandling) {
        return;
    }
    if (mInputBegin < mInputEnd) {
        handleInput(); // what a hold left over
        if (mHeld || mFinished) {
            return;
        }
    }
    mReading = true;
    mSocket.async_read_some(boost::asio::buffer(mInput.data(), kReadChunk),
                            [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                self->onRead(error, bytes);
                            });
}

void Session::onRead(beast::error_code error, std::size_t bytes) {
    mReading = false;
    if (mFinished) {
        return;
    }
    if (error) {
        mPeerEnded = true;
        finish("closed"); // the end of the stream, or a broken connection
        return;
    }
    heard();
    mInputBegin = 0;
    mInputEnd = bytes;
    readNext();
}

void Session::handleInput() {
    mHandling = true; // a message may lie in mInput while it is handled
    while (mInputBegin < mInputEnd && !mHeld && !mFinished) {
        std::span<char> input(mInput.data() + mInputBegin, mInputEnd - mInputBegin);
        ReadEvent event = mReader.next(input);
        mInputBegin = mInputEnd - input.size();
        handleEvent(event);
    }
    mHandling = false;
    if (mInputBegin == mInputEnd) {
        mInputBegin = mInputEnd = 0;
        if (mInput.size() > kReadChunk) {
            mInput.resize(kReadChunk); // what came behind the upgrade request was large
            mInput.shrink_to_fit();
        }
    }
}

void Session::handleEvent(const ReadEvent& event) {
    switch (event.kind) {
    case ReadEvent::Kind::NeedMore:
        return;
    case ReadEvent::Kind::Message:
        if (mClosing) {
            return; // only the peer's close frame matters now
        }
        if (!countMessage()) {
            return; // the close is under way
        }
        if (event.oversize) {
            refuse(code::tooLarge,
                   "frames may be at most " + std::to_string(mContext.limits.maxFrameBytes) +
                       " bytes",
                   {});
        } else if (!event.text) {
            refuse(code::badJson, "frames must be text frames holding one JSON object", {});
        } else {
            handleMessage(event.payload);
        }
        mReader.trim();
        return;
    // Pings and pongs cost as much as messages; they are counted by the same limit.
    case ReadEvent::Kind::Ping:
        if (!mClosing && countMessage() && enqueue(Opcode::Pong, event.payload)) {
            flushSoon();
        }
        return;
    case ReadEvent::Kind::Pong:
        if (!mClosing) {
            countMessage();
        }
        return;
    case ReadEvent::Kind::Fragment:
        // A small fragment costs about what a message costs and adds next to nothing to
        // the message (empty ones could follow each other without end), so it counts
        // like one. Larger ones fill the message towards its size limit instead.
        if (!mClosing && event.frameBytes < kCountedFragmentBytes) {
            countMessage();
        }
        return;
    case ReadEvent::Kind::Close:
        mCloseReceived = true;
        if (mClosing) {
            if (mCloseSent) {
                finish("closed"); // the answer to ours
            }
            return; // else onCloseSent() ends it
        }
        // The peer's own close: answered with its code, after what is queued. Without a
        // leaveRoom first, the room may keep its place.
        mPeerEnded = true;
        closeGracefully(event.code == CloseCode::NoStatus ? CloseCode::Normal : event.code,
                        true);
        return;
    case ReadEvent::Kind::Failure:
        if (mClosing) {
            return;
        }
        if (event.code == CloseCode::TooBig) {
            mContext.note("connection {}: a frame over {} bytes, disconnecting", mId,
                          kHardFrameLimit);
        } else {
            mContext.note("connection {}: failed by a broken frame (close code {})", mId,
                          static_cast<unsigned>(event.code));
        }
        closeGracefully(event.code);
        return;
    }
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
    closeGracefully(CloseCode::PolicyError);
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
    if (executor().running_in_this_thread()) {
        queue(std::move(frame)); // from a room on this loop: no hand-over needed
        return;
    }
    bool first = false;
    {
        std::unique_lock lock(mInboxMutex);
        // The connection may have moved to this very loop since the look above (it moves
        // under this lock, taking the inbox with it): then the frame is queued here and
        // now, behind what the move carried, so that the next one cannot overtake it.
        if (executor().running_in_this_thread()) {
            lock.unlock();
            queue(std::move(frame));
            return;
        }
        first = mInbox.empty();
        mInbox.push_back(std::move(frame));
    }
    if (first) {
        boost::asio::post(executor(), [self = shared_from_this()] {
            self->onOwnLoop([self] { self->drainInbox(); });
        });
    }
}

void Session::drainInbox() {
    {
        std::lock_guard lock(mInboxMutex);
        mArrived.swap(mInbox);
    }
    bool queued = false;
    for (Frame& frame : mArrived) {
        queued = enqueue(Opcode::Text, *frame) || queued;
    }
    mArrived.clear();
    if (queued) {
        flush(); // all of them at once
    }
}

void Session::queue(Frame frame) {
    if (enqueue(Opcode::Text, *frame)) {
        flushSoon();
    }
}

bool Session::enqueue(Opcode opcode, std::string_view payload) {
    if (mClosing || mFinished) {
        return false;
    }
    websocket::appendFrame(mPending, opcode, payload);
    ++mPendingCount;
    if (mPendingCount + mSendingCount > mContext.limits.maxOutgoingMessages ||
        mPending.size() + mSending.size() > mContext.limits.maxOutgoingBytes) {
        abort("its outgoing queue is full (it does not read)");
        return false;
    }
    return true;
}

void Session::flushSoon() {
    if (mFlushPosted || mWriting) {
        return; // onWritten() writes what gathered meanwhile
    }
    mFlushPosted = true;
    boost::asio::post(mSocket.get_executor(), [self = shared_from_this()] {
        self->onOwnLoop([self] {
            self->mFlushPosted = false;
            self->flush();
        });
    });
}

void Session::flush() {
    if (mWriting || mPending.empty() || mFinished) {
        return;
    }
    mSending.swap(mPending);
    mSendingCount = std::exchange(mPendingCount, 0);
    mCloseInFlight = mCloseQueued; // nothing is queued behind the close frame
    // Tried at once: a socket with room in its buffer takes it all, and then no
    // operation and no completion handler is needed. Only the rest waits for room.
    beast::error_code error;
    std::size_t written = mSocket.write_some(boost::asio::buffer(mSending), error);
    if (error == boost::asio::error::would_block) {
        written = 0;
    } else if (error) {
        abort("a write failed");
        return;
    }
    if (written == mSending.size()) {
        onWritten();
        return;
    }
    mWriting = true;
    boost::asio::async_write(mSocket, boost::asio::buffer(mSending) + written,
                             [self = shared_from_this()](beast::error_code writeError,
                                                         std::size_t) {
                                 self->mWriting = false;
                                 if (self->mFinished) {
                                     return;
                                 }
                                 if (writeError) {
                                     self->abort("a write failed");
                                     return;
                                 }
                                 self->onWritten();
                             });
}

void Session::onWritten() {
    mSending.clear();
    mSendingCount = 0;
    if (mSending.capacity() > kKeptWriteCapacity) {
        std::string().swap(mSending);
    }
    if (mCloseInFlight) {
        onCloseSent();
        return;
    }
    flush(); // what was queued while the socket was full
}

void Session::shutdown() {
    onOwnLoop([self = shared_from_this()] { self->closeGracefully(CloseCode::GoingAway); });
}

// Sends what is queued (an error saying why, say), then the close frame. The seat goes
// at once: the others must not wait for a peer that may never answer the close.
void Session::closeGracefully(CloseCode code, bool keepPlace) {
    if (mFinished || mClosing) {
        return;
    }
    mClosing = true;
    mCloseCode = code;
    cancelDeadline();
    giveUpSeat("closed", keepPlace);
    websocket::appendFrame(mPending, Opcode::Close, websocket::closePayload(code));
    ++mPendingCount;
    mCloseQueued = true;
    flushSoon();
}

// Nothing follows the close frame, so the sending side ends with it: a peer that
// answers and then waits for the end of the stream is not kept waiting.
void Session::onCloseSent() {
    mCloseSent = true;
    if (mCloseReceived) {
        finish("closed");
        return;
    }
    beast::error_code ignored;
    mSocket.shutdown(Socket::shutdown_send, ignored);
    armDeadline(mContext.limits.closeGrace, Deadline::CloseAnswer);
}

void Session::giveUpSeat(const char* reason, bool keepPlace) {
    if (mRoom && mStage == Stage::InRoom) {
        if (keepPlace) {
            mRoom->drop(mActor, this, reason);
        } else {
            mRoom->leave(mActor, reason, false, this);
        }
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
    mPending.clear(); // mSending stays until its write completes (the write reads it)
    mPendingCount = 0;
    finish("closed");
}

void Session::finish(const char* reason) {
    if (mFinished) {
        return;
    }
    mFinished = true;
    mClosing = true;
    cancelDeadline();
    mSilenceTimer.cancel();
    giveUpSeat(reason, true); // the peer went silent or away without leaveRoom
    if (!mPeerEnded && mContext.cluster) {
        releaseHeldSeat(); // the server ended it: the client will not follow the redirect
    }
    mRoom.reset();
    mCandidates.clear();
    beast::error_code ignored;
    mSocket.shutdown(Socket::shutdown_both, ignored);
    mSocket.close(ignored);
    mContext.lobby.removeSession(this);
    mContext.note("connection {} from {}: closed ({})", mId, mPeer, reason);
}

} // namespace velmora::rooms
