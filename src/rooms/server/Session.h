// One WebSocket connection, framed by the server itself over a plain socket. Everything
// it does runs on its event loop's one thread: the upgrade, reading (one read per
// wake-up, every frame in it handled before the next), answering, and writing. Frames
// queued for it are gathered and leave in one write per wake-up, however many there
// are. Room changes are handed to the room's loop; the room answers through deliver()
// and the on...() calls, which hop back onto this loop. Once seated, the connection
// moves to its room's loop (SessionMove.cpp), so that from then on nothing of its room's
// traffic changes threads. While a join or a leave is under way the session handles
// nothing more, so its requests stay in order without a backlog. Inside a room, the
// answers the session makes itself go through the room's loop too, so no answer
// overtakes the effect of an earlier request. A connection the server closes gives up
// its seat at once, whatever the peer does with the close.
#pragma once

#include "rooms/protocol/Requests.h"
#include "rooms/server/Frames.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RateLimiter.h"
#include "rooms/server/Room.h"
#include "rooms/server/WebSocket.h"
#include "rooms/server/WebSocketHandshake.h"
#include "rooms/server/WebSocketReader.h"
#include "rooms/server/cluster/ClusterDirectory.h"

#include <boost/asio/post.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/status.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::rooms {

struct ServerContext;

class Session : public std::enable_shared_from_this<Session> {
public:
    // The concrete executor type of its loop, not a type-erased one: every operation of
    // the socket goes through it, so the indirection would be paid many times a message.
    using Executor = boost::asio::io_context::executor_type;
    using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;

    Session(Socket socket, ServerContext& context, std::uint64_t id);
    ~Session();

    void start();
    // The loop the connection lives on now: its room's, once it has joined one. Any thread.
    Executor executor() const {
        return mLoopContext.load(std::memory_order_acquire)->get_executor();
    }

    // Any thread. Frames delivered from one thread keep their order; from this
    // session's own loop they are queued at once.
    void deliver(Frame frame);
    void shutdown();
    void onJoined(std::shared_ptr<Room> room, long long actor, Frame joined);
    void onJoinRefused(JoinTicket ticket, const char* code);
    void onLeft(Frame left);
    // The seat went to a connection that rejoined with this one's token: this one is
    // told so and closed, and gives up nothing when it ends.
    void onReplaced(std::shared_ptr<Room> room, long long actor);

private:
    enum class Stage { Greeting, Lobby, Joining, InRoom, Leaving };
    // What the one deadline timer is waiting for at the moment.
    enum class Deadline { Upgrade, Hello, CloseAnswer };

    void onUpgradeRequest(boost::beast::error_code error);
    void refuseUpgrade(boost::beast::http::status status, std::string text);
    void discardUntilClosed(); // after a refusal, until the peer closes or time is up
    void onUpgraded(boost::beast::error_code error);
    void armDeadline(std::chrono::milliseconds after, Deadline purpose);
    void cancelDeadline();
    void onDeadline(Deadline purpose);
    void onHelloDeadline();
    void readNext();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void handleInput(); // every event in what was read, unless a join or leave holds it
    void handleEvent(const websocket::ReadEvent& event);
    void handleMessage(std::string_view text);
    bool countMessage(); // false once the rate limit is passed; the close is under way
    void onFlood();
    // The connection's own idle timeout: a ping after half the timeout of silence, the
    // end after all of it. One timer that fires twice per timeout instead of one that
    // would be moved on every read.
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
    void handle(request::RejoinRoom& rejoin); // SessionRejoin.cpp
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
    // Acts on where the cluster found the seat.
    void takeClaim(const Claim& claim, const char* failureOp, JoinKind kind);
    // Wraps `then`: a room listed as created is made here before `then` runs.
    ClusterDirectory::Answer makingTheRoom(RoomSettings settings, ClusterDirectory::Answer then);
    void joinLocalRoom(const std::string& name, const char* failureOp, JoinKind kind);
    void redirectedToNothing(const std::string& name, const std::string& ticket);
    // The callback for the lobby's answer: holds reading until `then` (Session&, Claim)
    // has run on this connection's loop.
    template <typename Then>
    ClusterDirectory::Answer whenAnswered(Then then);
    void abandonClaim(const Claim& claim);
    void releaseHeldSeat(); // the seat held for this connection elsewhere, if any

    // Runs `work` on the connection's loop: at once when called there, else posted. A
    // handler posted just before the connection moved runs on the old loop, sees that,
    // and follows it to the new one.
    template <typename Work>
    void onOwnLoop(Work work);
    // Once seated: the connection moves to the room's loop (SessionMove.cpp), so that
    // the room and its members share one thread and nothing is handed between loops.
    void settleInRoom();
    bool moveTo(boost::asio::io_context& loop);
    void rejoinHere(request::RejoinRoom& rejoin);

    void drainInbox();
    void queue(Frame frame); // and write it with whatever else this wake-up queues
    // False when dropped (closing) or the peer was cut off for a full queue.
    bool enqueue(websocket::Opcode opcode, std::string_view payload);
    void flushSoon(); // one write after the handler that is running, not one per frame
    void flush();
    void onWritten();
    // The server ends the connection: seat given up at once (or kept, for the peer's own
    // close, when the room keeps places), queue written, close frame.
    void closeGracefully(websocket::CloseCode code, bool keepPlace = false);
    void onCloseSent();
    // keepPlace: the connection ended without leaveRoom, so a room with a rejoin window
    // keeps the member's place; otherwise it leaves at once.
    void giveUpSeat(const char* reason, bool keepPlace);
    void abort(const char* why);
    void finish(const char* reason); // and close the socket

    Socket mSocket;
    // The io_context of mSocket, readable from any thread while the connection moves.
    std::atomic<boost::asio::io_context*> mLoopContext;
    ServerContext& mContext;
    const std::uint64_t mId;
    std::string mAddress; // the peer's IP address, the unit of the per-address limit
    std::string mPeer;    // address and port, for the log
    std::unique_ptr<websocket::UpgradeExchange> mUpgrade; // only until the upgrade is answered
    RateLimiter mRate;

    // Bytes asked of the socket per read. Calls are a few hundred bytes; a larger frame
    // simply takes several reads.
    static constexpr std::size_t kReadChunk = 2048;
    websocket::WebSocketReader mReader;
    std::vector<char> mInput;     // what one read brought
    std::size_t mInputBegin = 0;  // the part of it not handled yet
    std::size_t mInputEnd = 0;

    // Whole frames, header and payload, ready for the socket: those queued since the
    // last write started, and those of the write under way.
    std::string mPending;
    std::size_t mPendingCount = 0;
    std::string mSending;
    std::size_t mSendingCount = 0;
    bool mFlushPosted = false;
    // Frames from other loops wait here; one handler per wake-up moves them all to
    // the queue, instead of one handler per frame.
    std::mutex mInboxMutex;
    std::vector<Frame> mInbox;
    std::vector<Frame> mArrived; // the inbox's previous buffer, kept for its capacity

    boost::asio::steady_timer mDeadline; // the upgrade, then hello, then the close answer
    std::uint64_t mDeadlineSerial = 0;   // tells a stale expiry from the current one
    boost::asio::steady_timer mSilenceTimer;
    std::chrono::steady_clock::time_point mLastHeard; // the last bytes read
    bool mPinged = false;   // a ping went out during the current silence
    bool mAdmitted = false; // holds a slot in the server's Admission

    Stage mStage = Stage::Greeting;
    bool mReading = false;  // a read is outstanding
    bool mHeld = false;     // a join or leave is under way; handle nothing more meanwhile
    bool mHandling = false; // what was read is being handled; no read may start meanwhile
    bool mWriting = false;
    bool mClosing = false;
    bool mCloseQueued = false;   // our close frame is in mPending or mSending: the last frame
    bool mCloseInFlight = false; // ... and in the write under way
    bool mCloseSent = false;     // ... and written
    bool mCloseReceived = false; // the peer's close frame came
    bool mFinished = false;
    bool mFlooded = false; // the rate limit was passed; the close is under way
    bool mPeerEnded = false; // the peer closed or dropped the connection itself
    // A seat is held for this connection in a room of another node (it was redirected).
    // The peer closes this connection to follow the redirect, so the hold outlives a
    // close by the peer; it goes when the server ends the connection.
    bool mHolding = false;
    websocket::CloseCode mCloseCode = websocket::CloseCode::Normal;

    SpaceKey mKey;
    std::string mNick;
    std::shared_ptr<Room> mRoom;
    long long mActor = 0;
    std::vector<std::shared_ptr<Room>> mCandidates; // joinRandom, oldest first
    std::size_t mNextCandidate = 0;
};

template <typename Work>
void Session::onOwnLoop(Work work) {
    Executor loop = executor();
    if (loop.running_in_this_thread()) {
        work();
        return;
    }
    boost::asio::post(loop, [self = shared_from_this(), work = std::move(work)]() mutable {
        self->onOwnLoop(std::move(work));
    });
}

template <typename Then>
ClusterDirectory::Answer Session::whenAnswered(Then then) {
    holdReading(); // nothing more is read until the answer is handled
    return [self = shared_from_this(), then = std::move(then)](Claim claim) mutable {
        self->onOwnLoop([self, then = std::move(then), claim = std::move(claim)]() mutable {
            if (self->mFinished) {
                self->abandonClaim(claim);
                return;
            }
            then(*self, std::move(claim));
        });
    };
}

} // namespace velmora::rooms
