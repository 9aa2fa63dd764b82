// Seats a room gives back. In a cluster the shared lobby counts the seats of every room,
// and a seat given back must be counted free there before anyone hears that it is free:
// a join from another node right after playerLeft must not be answered full. The room's
// thread does not wait for Redis meanwhile (it serves other rooms and their members);
// what the room tells its members waits instead, in order, until the lobby has counted
// the seat or kCountWait has passed. A single server has no lobby to wait for.
#include "rooms/server/Room.h"

#include "rooms/server/Session.h"

#include <boost/asio/post.hpp>

#include <chrono>

namespace velmora::rooms {

namespace {
// How long a room holds its news back for a slow lobby. After that it goes on; the
// count follows when Redis gets to it.
constexpr std::chrono::milliseconds kCountWait{200};
} // namespace

void Room::giveBackSeat() {
    const std::uint64_t release = mReleasesSent + 1;
    bool awaited = mLobby.releaseSeat(*this, [room = shared_from_this(), release] {
        boost::asio::post(room->mLoop, [room, release] { room->seatCounted(release); });
    });
    if (!awaited) {
        return; // a single server, or a lobby out of reach (counted again once it is back)
    }
    const bool waitingAlready = mReleasesCounted < mReleasesSent;
    mReleasesSent = release;
    if (waitingAlready) {
        return; // the wait under way bounds this one too
    }
    mCountWait.expires_after(kCountWait);
    mCountWait.async_wait([room = weak_from_this(), release](boost::system::error_code error) {
        auto self = room.lock();
        // Still waiting for the count this wait began with: wait no longer for any.
        if (!error && self && self->mReleasesCounted < release) {
            self->seatCounted(self->mReleasesSent);
        }
    });
}

// The lobby runs one node's commands in order, so a count means every release before it
// was counted too.
void Room::seatCounted(std::uint64_t release) {
    if (release <= mReleasesCounted) {
        return; // given up on already
    }
    mReleasesCounted = release;
    if (mReleasesCounted == mReleasesSent) {
        mCountWait.cancel();
        releaseHeldBack();
    }
}

void Room::releaseHeldBack() {
    std::vector<std::function<void()>> effects;
    effects.swap(mHeldBack);
    for (auto& effect : effects) {
        effect(); // calls into sessions only, which hand anything for the room back by post
    }
}

void Room::send(const std::shared_ptr<Session>& to, Frame frame) {
    if (mReleasesCounted < mReleasesSent) {
        mHeldBack.emplace_back([to, frame = std::move(frame)] { to->deliver(frame); });
        return;
    }
    to->deliver(std::move(frame));
}

} // namespace velmora::rooms
