// One WebSocket connection. Everything it does runs on its own strand: reading one
// frame at a time, answering, and writing its bounded queue of outgoing frames. Room
// changes are handed to the room's strand; the room answers through deliver() and the
// on...() calls, which hop back onto this strand. While a join or a leave is under way
// the session reads nothing more, so its requests stay in order without a backlog.
#pragma once

#include "rooms/protocol/Requests.h"
#include "rooms/server/Frames.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RateLimiter.h"
#include "rooms/server/Room.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmora::rooms {

struct ServerContext;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(boost::asio::ip::tcp::socket socket, ServerContext& context, std::uint64_t id);

    void start();

    // Any thread.
    void deliver(Frame frame);
    void shutdown();
    void onJoined(std::shared_ptr<Room> room, long long actor, Frame joined);
    void onJoinRefused(JoinTicket ticket, const char* code);
    void onLeft(Frame left);

private:
    enum class Stage { Greeting, Lobby, Joining, InRoom, Leaving };

    void onUpgradeRequest(boost::beast::error_code error);
    void refuseUpgrade(boost::beast::http::status status, std::string text);
    void onAccepted(boost::beast::error_code error);
    void readNext();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void handleMessage(std::string_view text);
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

    void queue(Frame frame);
    void writeNext();
    void onWrite(boost::beast::error_code error);
    void closeGracefully(boost::beast::websocket::close_code code);
    void abort(const char* why);
    void finish(const char* reason);

    boost::beast::websocket::stream<boost::beast::tcp_stream> mStream;
    ServerContext& mContext;
    const std::uint64_t mId;
    std::string mPeer;
    boost::beast::flat_buffer mBuffer;
    std::unique_ptr<boost::beast::http::request<boost::beast::http::string_body>> mUpgrade;
    RateLimiter mRate;
    std::deque<Frame> mQueue;

    Stage mStage = Stage::Greeting;
    bool mReading = false;  // a read is outstanding
    bool mHeld = false;     // a join or leave is under way; read nothing meanwhile
    bool mWriting = false;
    bool mClosing = false;
    bool mFinished = false;
    bool mOversize = false; // the frame being read is over the limit; its rest is skipped
    boost::beast::websocket::close_code mCloseCode = boost::beast::websocket::close_code::normal;

    SpaceKey mKey;
    std::string mNick;
    std::shared_ptr<Room> mRoom;
    long long mActor = 0;
    std::vector<std::shared_ptr<Room>> mCandidates; // joinRandom, oldest first
    std::size_t mNextCandidate = 0;
};

} // namespace velmora::rooms
