// One WebSocket connection. Everything it does runs on its event loop's one thread:
// reading one frame at a time, answering, and writing its bounded queue of outgoing
// frames. Room changes are handed to the room's loop; the room answers through
// deliver() and the on...() calls, which hop back onto this loop. While a join or a
// leave is under way the session reads nothing more, so its requests stay in order
// without a backlog. Inside a room, the answers the session makes itself go through the
// room's loop too, so no answer overtakes the effect of an earlier request. A connection the
// server closes gives up its seat at once, whatever the peer does with the close.
#pragma once

#include "rooms/protocol/Requests.h"
#include "rooms/server/Frames.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RateLimiter.h"
#include "rooms/server/Room.h"
#include "rooms/server/cluster/ClusterDirectory.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::rooms {

struct ServerContext;
class Session;

// The transport's rate policy, used only to see the WebSocket layer start a close of
// its own (after invalid UTF-8 or a protocol violation): its close frame is the one
// write made while the stream is no longer open and the session is not closing it.
class CloseWatch {
public:
    void watch(Session* session) { mSession = session; }

private:
    friend class boost::beast::rate_policy_access;
    std::size_t available_read_bytes() const noexcept { return kAll; }
    std::size_t available_write_bytes() const noexcept;
    void transfer_read_bytes(std::size_t) const noexcept {}
    void transfer_write_bytes(std::size_t) const noexcept {}
    void on_timer() const noexcept {}

    static constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    Session* mSession = nullptr;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    // The concrete executor type of its loop, not a type-erased one: every operation of
    // the stream goes through it, so the indirection would be paid many times a message.
    using Executor = boost::asio::io_context::executor_type;
    using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;

    Session(Socket socket, ServerContext& context, std::uint64_t id);
    ~Session();

    void start();
    Executor executor() { return mStream.get_executor(); }

    // Any thread. Frames delivered from one thread keep their order; from this
    // session's own loop they are queued at once.
    void deliver(Frame frame);
    void shutdown();
    void onJoined(std::shared_ptr<Room> room, long long actor, Frame joined);
    void onJoinRefused(JoinTicket ticket, const char* code);
    void onLeft(Frame left);

    // From CloseWatch, on this loop.
    void onTransportWrite();

private:
    enum class Stage { Greeting, Lobby, Joining, InRoom, Leaving };

    void onUpgradeRequest(boost::beast::error_code error);
    void refuseUpgrade(boost::beast::http::status status, std::string text);
    void onAccepted(boost::beast::error_code error);
    void readNext();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void handleMessage(std::string_view text);
    bool countMessage(); // false once the rate limit is passed; the close is under way
    void onFlood();
    void onHelloDeadline();
    // The connection's own idle timeout: a ping after half the timeout of silence, the
    // end after all of it. One timer that fires twice per timeout instead of one that
    // the WebSocket layer would move on every read.
    void heard() {
        mLastHeard = std::chrono::steady_clock::now();
        mPinged = false;
    }
    void watchSilence();
    void onSilenceCheck();
    void holdReading();
    void resumeReading();

    // One handler per request (SessionRequests.cpp).
    void handle(request::Hello& hello);
    void handle(request::SetNick& change);
    void handle(request::JoinRandom& join);
    void handle(request::CreateRoom& create);
    void handle(request::JoinRoom& join);
    void handle(request::JoinOrCreate& join);
    void handle(request::LeaveRoom& leave);
    void handle(request::SetRoom& change);
    void handle(request::SetProps& change);
    void handle(request::SetMaster& change);
    void handle(request::Rpc& call);
    void handle(request::Ping& ping);
    bool mayJoin(const char* op);
    bool inRoom(const char* op);
    void awaitSeat(const Seating& seating, JoinTicket ticket, const char* failureOp);
    void tryNextCandidate(JoinTicket ticket);
    void refuse(const char* code, std::string message, const std::string& op);
    void answer(Frame frame);

    // The same requests on a node of a cluster (SessionCluster.cpp).
    void createInCluster(RoomSettings settings);
    void joinInCluster(const request::JoinRoom& join);
    void joinRandomInCluster(const request::JoinRandom& join);
    void joinOrCreateInCluster(RoomSettings settings);
    // Acts on where the cluster found the seat; `settings` is used when it was created.
    void takeClaim(const Claim& claim, const char* failureOp, JoinKind kind,
                   RoomSettings settings);
    void joinLocalRoom(const std::string& name, const char* failureOp, JoinKind kind);

    void drainInbox();
    void queue(Frame frame);   // and start writing
    bool enqueue(Frame frame); // false when dropped (closing) or the peer was cut off
    void setCorked(bool corked);
    void writeNext();
    void onWrite(boost::beast::error_code error);
    // The server ends the connection: seat given up at once, queue written, close frame.
    void closeGracefully(boost::beast::websocket::close_code code);
    void continueClosing();
    void giveUpSeat(const char* reason);
    void abort(const char* why);
    void finish(const char* reason);

    using Transport = boost::beast::basic_stream<boost::asio::ip::tcp, Executor, CloseWatch>;
    boost::beast::websocket::stream<Transport> mStream;
    ServerContext& mContext;
    const std::uint64_t mId;
    std::string mAddress; // the peer's IP address, the unit of the per-address limit
    std::string mPeer;    // address and port, for the log
    boost::beast::flat_buffer mBuffer;
    std::unique_ptr<boost::beast::http::request<boost::beast::http::string_body>> mUpgrade;
    RateLimiter mRate;
    std::deque<Frame> mQueue;
    std::size_t mQueuedBytes = 0;
    bool mCorked = false; // TCP_CORK is on while several frames are being written
    // Frames from other loops wait here; one handler per wake-up moves them all to
    // the queue, instead of one handler per frame.
    std::mutex mInboxMutex;
    std::vector<Frame> mInbox;
    std::vector<Frame> mArrived; // the inbox's previous buffer, kept for its capacity
    std::size_t mMessageBytes = 0; // of the message being read
    boost::asio::steady_timer mHelloDeadline;
    boost::asio::steady_timer mSilenceTimer;
    std::chrono::steady_clock::time_point mLastHeard; // the last bytes or control frame read
    bool mPinged = false;  // a ping went out during the current silence
    bool mPinging = false; // that ping is still being written
    bool mAdmitted = false; // holds a slot in the server's Admission

    Stage mStage = Stage::Greeting;
    bool mReading = false;  // a read is outstanding
    bool mHeld = false;     // a join or leave is under way; read nothing meanwhile
    bool mHandling = false; // a message is being handled where it was read
    bool mWriting = false;
    bool mClosing = false;
    bool mFinished = false;
    bool mOversize = false; // the frame being read is over the limit; its rest is skipped
    bool mFlooded = false;  // the rate limit was passed; the close is under way
    boost::beast::websocket::close_code mCloseCode = boost::beast::websocket::close_code::normal;

    SpaceKey mKey;
    std::string mNick;
    std::shared_ptr<Room> mRoom;
    long long mActor = 0;
    std::vector<std::shared_ptr<Room>> mCandidates; // joinRandom, oldest first
    std::size_t mNextCandidate = 0;
};

} // namespace velmora::rooms
