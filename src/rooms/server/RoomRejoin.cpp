// A room's rejoin window: a member whose connection ends without leaveRoom keeps its
// actor number, properties and place for the room's rejoinSeconds. The others hear
// playerDropped at once, then playerReturned when a new connection shows the member's
// token, or playerLeft (reason "timeout") when the window ends. Nothing is kept for the
// member meanwhile: calls and changes go only to members with a connection, and the one
// who comes back catches up from the room state in its joined answer (and from the
// others, who know what they sent). A token works once: every return gets a new one.
#include "rooms/server/Room.h"

#include "rooms/server/RandomHex.h"
#include "rooms/server/Session.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>

namespace velmora::rooms {

using nlohmann::json;

namespace {

// Compares every byte whatever the first difference, so the time an answer takes says
// nothing about how much of a guessed token was right.
bool sameToken(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

void Room::addRejoinFields(json& joined, const Member& member) const {
    if (!member.token.empty()) {
        joined["token"] = member.token;
        joined["rejoinSeconds"] = mSettings.rejoinSeconds;
    }
}

void Room::drop(long long actor, const Session* from, std::string reason) {
    boost::asio::post(mLoop, [self = shared_from_this(), actor, from,
                              reason = std::move(reason)] {
        Member* member = self->member(actor);
        if (!member || member->session.get() != from) {
            return; // gone already, or the place went on to a rejoining connection
        }
        if (!self->keepsPlaces()) {
            self->remove(actor, reason, false, from);
            return;
        }
        member->session.reset();
        self->keepPlace(*member);
    });
}

void Room::keepPlace(Member& member) {
    long long actor = member.actor;
    broadcast(makeFrame({{"op", "playerDropped"}, {"actor", actor}}));
    auto window = std::make_shared<boost::asio::steady_timer>(mLoop);
    window->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(mSettings.rejoinSeconds)));
    window->async_wait([room = weak_from_this(), actor, which = window.get()](
                           boost::system::error_code error) {
        if (auto self = room.lock(); self && !error) {
            self->windowEnded(actor, which);
        }
    });
    member.window = std::move(window);
    settleMaster(); // the member may be gone already when this names the new master
}

void Room::windowEnded(long long actor, const boost::asio::steady_timer* which) {
    Member* member = this->member(actor);
    if (member && !member->session && member->window.get() == which) {
        remove(actor, "timeout", false, nullptr);
    }
}

void Room::rejoin(std::shared_ptr<Session> session, std::string token) {
    boost::asio::post(mLoop, [self = shared_from_this(), session = std::move(session),
                              token = std::move(token)]() mutable {
        Room& room = *self;
        auto it = std::find_if(room.mMembers.begin(), room.mMembers.end(),
                               [&token](const Member& m) { return sameToken(m.token, token); });
        if (room.mGone || it == room.mMembers.end()) {
            room.tell([session] { session->onJoinRefused(JoinTicket{}, code::badToken); });
            return;
        }
        Member& member = *it;
        if (member.session) {
            // The old connection has not been seen to end yet (a phone that changed
            // networks): the token proves who this is, so the new one takes over.
            std::shared_ptr<Session> old = std::move(member.session);
            room.tell([old, self, actor = member.actor] { old->onReplaced(self, actor); });
            room.broadcast(makeFrame({{"op", "playerDropped"}, {"actor", member.actor}}));
        }
        if (member.window) {
            member.window->cancel();
            member.window.reset();
        }
        member.session = std::move(session);
        member.token = randomHex(16);
        room.broadcast(makeFrame({{"op", "playerReturned"}, {"actor", member.actor}}),
                       member.actor);
        room.settleMaster(member.actor); // the one back may be the only one connected
        json joined = room.joinedFrame(member, false);
        joined["rejoined"] = true;
        room.tell([session = member.session, self, actor = member.actor,
                   frame = makeFrame(joined)] { session->onJoined(self, actor, frame); });
    });
}

} // namespace velmora::rooms
