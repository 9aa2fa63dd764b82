// One room: its members in actor order, its master, its flags and properties. Every
// change runs on the room's loop (its creator's, run by one thread), so "is there a seat" and "take the seat" are
// one step however many connections join at once, and calls from one member keep their
// order on the way to each receiver. Members are told of changes through their
// sessions' write queues. A room with a rejoin window keeps the place of a member whose
// connection ends until the window is over or a new connection shows the member's
// token (RoomRejoin.cpp).
#pragma once

#include "rooms/protocol/Requests.h"
#include "rooms/server/Frames.h"
#include "rooms/server/Lobby.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::rooms {

class Session;

enum class JoinKind { ByName, Random, OrCreate };

// What a connection asks of a room when joining, carried back if the room refuses so
// the connection can try the next candidate or answer the right failure.
struct JoinTicket {
    JoinKind kind = JoinKind::ByName;
    std::string nick;
    nlohmann::json expected = nlohmann::json::object(); // Random
    int maxPlayers = 0;                                 // Random; 0: any
    RoomSettings settings;                              // OrCreate: to try again
    int attempt = 0;
};

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(boost::asio::io_context::executor_type loop, Lobby& lobby, SpaceKey key,
         RoomSettings settings, std::uint64_t serial);

    const SpaceKey& key() const { return mKey; }
    const std::string& name() const { return mSettings.name; }
    std::uint64_t serial() const { return mSerial; }
    boost::asio::io_context& loop() const { return mLoop.context(); }
    // Before the room is shared, or on its loop.
    Listing listing() const;

    // All of these run on the room's loop.
    void seatCreator(std::shared_ptr<Session> session, std::string nick);
    void join(std::shared_ptr<Session> session, JoinTicket ticket);
    // `from` the member's session: a leave from a connection the seat has been handed on
    // from (a rejoin) is ignored.
    void leave(long long actor, std::string reason, bool answer, const Session* from = nullptr);
    // The member's connection ended without leaveRoom: its place is kept for the room's
    // window (playerDropped to the others), or it leaves at once when there is none.
    void drop(long long actor, const Session* from, std::string reason);
    // A new connection claims the place of the member holding `token`: joined for it,
    // playerReturned for the others, or badToken.
    void rejoin(std::shared_ptr<Session> session, std::string token);
    void setNick(long long actor, std::string nick);
    void setRoom(long long actor, request::SetRoom change);
    void setProps(long long actor, nlohmann::json props);
    void setMaster(long long actor, long long target);
    void call(long long actor, request::Rpc call);
    // An answer the connection made itself (a pong, an error), sent behind everything
    // the member's earlier requests caused, so answers keep the order of the requests.
    void reply(long long actor, Frame frame);

    // Breaks the member <-> session references once the server's threads have stopped.
    void releaseMembers() {
        mMembers.clear();
        mHeldBack.clear(); // they hold sessions too
    }

private:
    struct Member {
        long long actor = 0;
        std::string nick;
        nlohmann::json props = nlohmann::json::object();
        std::shared_ptr<Session> session; // null while its place is kept for a rejoin
        std::string token;                // empty when the room has no rejoin window
        std::shared_ptr<boost::asio::steady_timer> window; // runs while the place is kept
    };

    // Posted to the room's loop. Joins and leaves always go this way: they call back
    // into the session and the lobby, and a creator is seated under the lobby's lock.
    template <typename Work>
    void onLoop(Work work);
    // Run at once when the caller is on the room's loop already (a member on the same
    // loop), else posted. A member's requests reach the room one way or the other,
    // always the same for that member, so they keep their order.
    template <typename Work>
    void onLoopInline(Work work);

    void seat(const std::shared_ptr<Session>& session, std::string nick, bool created);
    void remove(long long actor, const std::string& reason, bool answer, const Session* from);
    // Rejoining (RoomRejoin.cpp).
    bool keepsPlaces() const { return mSettings.rejoinSeconds > 0; }
    void keepPlace(Member& member);
    void windowEnded(long long actor, const boost::asio::steady_timer* window);
    void addRejoinFields(nlohmann::json& joined, const Member& member) const;
    // The master is a member with a connection when there is one: the lowest actor
    // number takes the role from a master that is gone or whose place is only kept.
    // Tells the members with connections (all but `except`) when the role moves.
    void settleMaster(long long except = 0);
    const char* refusal(const JoinTicket& ticket) const;
    Member* member(long long actor);
    // Applies a property change unless the table would grow past the limit (the
    // sender then gets tooManyProps).
    bool merge(nlohmann::json& props, const nlohmann::json& change, long long actor,
               const char* owner, const char* request);
    void broadcast(const Frame& frame, long long except = 0);
    void refuse(long long actor, const char* code, std::string message, const char* request);
    nlohmann::json describe(const Member& member) const;
    nlohmann::json joinedFrame(const Member& member, bool created) const;
    nlohmann::json state(const char* op) const;
    void publish() const;

    // Seats given back (RoomSeatCounts.cpp). In a cluster a freed seat must be counted
    // free in the shared lobby before anyone hears of it (a join from another node right
    // after playerLeft must find it free), yet the room's thread must not wait for Redis:
    // it serves other rooms. So what the room tells its members is held back, in order,
    // until the lobby has counted the seat, or kCountWait has passed.
    void giveBackSeat();
    void seatCounted(std::uint64_t release);
    void releaseHeldBack();
    // Everything the room tells a session goes through these two.
    void send(const std::shared_ptr<Session>& to, Frame frame);
    template <typename Effect>
    void tell(Effect effect) {
        if (mReleasesCounted < mReleasesSent) {
            mHeldBack.emplace_back(std::move(effect));
            return;
        }
        effect();
    }

    boost::asio::io_context::executor_type mLoop;
    Lobby& mLobby;
    SpaceKey mKey;
    RoomSettings mSettings;
    std::uint64_t mSerial;
    std::vector<Member> mMembers; // ascending actor numbers
    long long mNextActor = 1;
    long long mMaster = 0;
    bool mGone = false; // the last member left; the name may already be reused
    // The creator's seat is posted from the creator's own handler on this loop, where asio
    // queues it behind the running handler; a join posted from another thread meanwhile
    // can reach the loop first, and waits until the creator sits.
    bool mCreatorSeated = false;
    // Seats given back to the shared lobby, and how many of them it has counted (or
    // stopped being waited for); while fewer are counted, effects wait in mHeldBack.
    std::uint64_t mReleasesSent = 0;
    std::uint64_t mReleasesCounted = 0;
    std::vector<std::function<void()>> mHeldBack;
    boost::asio::steady_timer mCountWait;
};

} // namespace velmora::rooms
