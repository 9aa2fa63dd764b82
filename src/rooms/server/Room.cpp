/*
 * Carries out what happens in one room: joining, leaving, property changes, handing on the master
 * role and calls between members. Requests arrive from sessions and are wrapped as handlers for
 * the room's loop, which is why the member list has no lock. A join goes through refusal and then
 * seat; a departure goes through remove, which takes the room off the lobby once no member is
 * left. Both tell the session concerned and broadcast to the others. Changes that matchmaking can
 * see end in publish, which hands the lobby a fresh listing.
 */
#include "rooms/server/Room.h"

#include "rooms/server/RandomHex.h"
#include "rooms/server/Session.h"

#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include <algorithm>

namespace velmora::rooms {

using nlohmann::json;

Room::Room(boost::asio::io_context::executor_type loop, Lobby& lobby, SpaceKey key,
           RoomSettings settings, std::uint64_t serial)
    : mLoop(loop), mLobby(lobby), mKey(std::move(key)), mSettings(std::move(settings)),
      mSerial(serial), mCountWait(loop) {}

// Always queues, even when called on the room's own loop. The handler holds a shared reference, so
// the room lives until it has run; this needs a room already owned by a shared_ptr, so it cannot
// be used in the constructor.
template <typename Work>
void Room::onLoop(Work work) {
    boost::asio::post(mLoop, [self = shared_from_this(), work = std::move(work)]() mutable {
        work(*self);
    });
}

// On the loop's own thread the work runs at once, ahead of handlers already queued, and the caller
// must keep the room alive meanwhile. From another thread it is queued like the rest.
template <typename Work>
void Room::onLoopInline(Work work) {
    if (mLoop.running_in_this_thread()) {
        work(*this);
    } else {
        onLoop(std::move(work));
    }
}

Listing Room::listing() const {
    Listing listing;
    listing.open = mSettings.open;
    listing.visible = mSettings.visible;
    // Kept places count too, since a dropped member stays in mMembers.
    listing.players = static_cast<int>(mMembers.size());
    listing.maxPlayers = mSettings.maxPlayers;
    for (const std::string& name : mSettings.lobbyProps) {
        // A lobby property with no value is left out, so a request expecting it finds no match.
        if (auto it = mSettings.props.find(name); it != mSettings.props.end()) {
            listing.lobbyValues[name] = *it;
        }
    }
    return listing;
}

void Room::seatCreator(std::shared_ptr<Session> session, std::string nick) {
    onLoop([session = std::move(session), nick = std::move(nick)](Room& room) mutable {
        room.mCreatorSeated = true;
        room.seat(session, std::move(nick), true);
    });
}

void Room::join(std::shared_ptr<Session> session, JoinTicket ticket) {
    onLoop([session = std::move(session), ticket = std::move(ticket)](Room& room) mutable {
        // Each retry goes to the back of the loop's queue, so the creator's handler gets its turn
        // in between.
        if (!room.mCreatorSeated) {
            room.join(std::move(session), std::move(ticket)); // behind the creator's seat
            return;
        }
        if (const char* code = room.refusal(ticket)) {
            room.giveBackSeat(); // in a cluster the seat was claimed beforehand
            room.tell([session, ticket = std::move(ticket), code]() mutable {
                session->onJoinRefused(std::move(ticket), code);
            });
            return;
        }
        room.seat(session, std::move(ticket.nick), false);
    });
}

const char* Room::refusal(const JoinTicket& ticket) const {
    // A join may have been queued before the last member left. The lobby no longer lists this
    // room, so a player seated now would be where nobody could find them.
    if (mGone) {
        return ticket.kind == JoinKind::Random ? code::noMatch : code::notFound;
    }
    // With maxPlayers 4, three connected members and one kept place make the room full.
    bool full = static_cast<int>(mMembers.size()) >= mSettings.maxPlayers;
    if (ticket.kind == JoinKind::Random) {
        // The listing matchmaking read may be stale; this is the check that counts.
        bool sizeFits = ticket.maxPlayers == 0 || ticket.maxPlayers == mSettings.maxPlayers;
        bool matches = sizeFits && mSettings.open && mSettings.visible && !full;
        Listing current = listing();
        for (const auto& [key, value] : ticket.expected.items()) {
            auto it = current.lobbyValues.find(key);
            matches = matches && it != current.lobbyValues.end() && *it == value;
        }
        return matches ? nullptr : code::noMatch;
    }
    // Visibility is not checked for a join by name: a hidden room can be joined by whoever knows
    // it. A room both closed and full answers closed.
    if (!mSettings.open) {
        return code::closed;
    }
    return full ? code::full : nullptr;
}

void Room::seat(const std::shared_ptr<Session>& session, std::string nick, bool created) {
    // Actor numbers only rise and are not reused, and members are added at the end. So mMembers
    // stays sorted by actor, which member() and settleMaster() rely on.
    Member joining{mNextActor++, std::move(nick), json::object(), session,
                   keepsPlaces() ? randomHex(16) : std::string(), nullptr};
    if (mMaster == 0) {
        mMaster = joining.actor;
    }
    // Sent before the newcomer is added, so it does not hear of its own arrival; its joined frame
    // lists everyone, itself included.
    broadcast(makeFrame({{"op", "playerJoined"},
                         {"actor", joining.actor},
                         {"nick", joining.nick},
                         {"props", joining.props}}));
    mMembers.push_back(std::move(joining));
    const Member& seated = mMembers.back();
    // Must come before joinedFrame, which reads mMaster. The newcomer is left out of any
    // masterChanged, as its joined frame already names the master.
    settleMaster(seated.actor); // everyone else's place may only be kept
    // The frame is built now, so it shows the room as of this seat, whatever later handlers
    // change. The actor number is copied because `seated` refers into mMembers, which can move.
    tell([session, room = shared_from_this(), actor = seated.actor,
          joined = makeFrame(joinedFrame(seated, created))] {
        session->onJoined(room, actor, joined);
    });
    publish();
}

json Room::joinedFrame(const Member& member, bool created) const {
    json joined = state("joined");
    joined["room"] = mSettings.name;
    joined["actor"] = member.actor;
    joined["master"] = mMaster;
    joined["created"] = created;
    joined["maxPlayers"] = mSettings.maxPlayers;
    json players = json::array();
    for (const Member& other : mMembers) {
        players.push_back(describe(other));
    }
    joined["players"] = std::move(players);
    addRejoinFields(joined, member);
    return joined;
}

void Room::leave(long long actor, std::string reason, bool answer, const Session* from) {
    // Queued even from the room's own loop, so this request cannot erase a member while another
    // handler is walking mMembers.
    onLoop([actor, reason = std::move(reason), answer, from](Room& room) {
        room.remove(actor, reason, answer, from);
    });
}

void Room::remove(long long actor, const std::string& reason, bool answer, const Session* from) {
    auto it = std::find_if(mMembers.begin(), mMembers.end(),
                           [actor](const Member& member) { return member.actor == actor; });
    // Leaving twice has no second effect. `from` is only compared, never followed: if actor 3's
    // place now belongs to another session, a late leave from its former one is ignored. A null
    // `from` skips that check.
    if (it == mMembers.end() || (from && it->session.get() != from)) {
        return;
    }
    // Moved out before the erase because its session and props are still needed below, while the
    // broadcast must no longer reach it.
    Member leaving = std::move(*it);
    mMembers.erase(it);
    if (leaving.window) {
        leaving.window->cancel();
    }
    giveBackSeat();
    if (answer && leaving.session) {
        tell([session = leaving.session,
              left = makeFrame({{"op", "left"}, {"room", mSettings.name}})] {
            session->onLeft(left);
        });
    }
    broadcast(makeFrame({{"op", "playerLeft"},
                         {"actor", actor},
                         {"props", leaving.props},
                         {"reason", reason}}));
    // A kept place is still a member, so the room lasts until that is gone too. mGone makes
    // refusal turn away joins already in the queue, and nothing is published since the room is no
    // longer listed.
    if (mMembers.empty()) {
        mGone = true;
        mLobby.removeRoom(*this);
        return;
    }
    settleMaster();
    publish();
}

// A master with a connection keeps the role. Otherwise the first connected member in actor order
// takes it: if 1 has left, 2 is only kept and 5 is connected, 5 becomes master. With nobody
// connected, mMaster keeps its old number.
void Room::settleMaster(long long except) {
    if (const Member* current = member(mMaster); current && current->session) {
        return;
    }
    auto next = std::find_if(mMembers.begin(), mMembers.end(),
                             [](const Member& member) { return member.session != nullptr; });
    if (next == mMembers.end()) {
        return; // nobody to hand it to: the first to come back takes it
    }
    mMaster = next->actor; // the lowest actor number with a connection
    broadcast(makeFrame({{"op", "masterChanged"}, {"actor", mMaster}}), except);
}

void Room::setNick(long long actor, std::string nick) {
    onLoopInline([actor, nick = std::move(nick)](Room& room) mutable {
        // An actor who has left is ignored. No frame is sent for the new nick; it shows in the
        // player list of later joined frames.
        if (Member* member = room.member(actor)) {
            member->nick = std::move(nick);
        }
    });
}

void Room::setRoom(long long actor, request::SetRoom change) {
    onLoopInline([actor, change = std::move(change)](Room& room) {
        // The properties go first because only they can be refused. A setRoom with too many of
        // them then changes nothing, not even open or visible.
        if (!room.merge(room.mSettings.props, change.props, actor, "the room", "setRoom")) {
            return;
        }
        room.mSettings.open = change.open.value_or(room.mSettings.open);
        room.mSettings.visible = change.visible.value_or(room.mSettings.visible);
        room.broadcast(makeFrame(room.state("roomChanged")));
        room.publish();
    });
}

void Room::setProps(long long actor, json change) {
    onLoopInline([actor, change = std::move(change)](Room& room) {
        Member* member = room.member(actor);
        if (!member) {
            return;
        }
        if (!room.merge(member->props, change, actor, "the player", "setProps")) {
            return;
        }
        // Sent to the sender as well, with all of the player's properties and not just the changed
        // ones. The lobby needs no publish, as a listing holds no player properties.
        room.broadcast(makeFrame(
            {{"op", "playerChanged"}, {"actor", actor}, {"props", member->props}}));
    });
}

void Room::setMaster(long long actor, long long target) {
    onLoopInline([actor, target](Room& room) {
        // Checked on the loop against the current master. If a master hands the role on twice in a
        // row, the second request is refused, because the first has already moved it.
        if (actor != room.mMaster) {
            room.refuse(actor, code::notMaster, "only the master client may hand the role on",
                        "setMaster");
            return;
        }
        if (Member* next = room.member(target); !next || !next->session) {
            room.refuse(actor, code::noSuchActor,
                        fmt::format("actor {} is not in the room, or its place is only kept",
                                    target),
                        "setMaster");
            return;
        }
        room.mMaster = target;
        room.broadcast(makeFrame({{"op", "masterChanged"}, {"actor", target}}));
    });
}

void Room::call(long long actor, request::Rpc call) {
    onLoopInline([actor, call = std::move(call)](Room& room) {
        if (!room.member(actor)) {
            return;
        }
        Frame frame = callFrame(actor, call.name, call.args);
        if (call.target == CallTarget::Others) {
            // One frame serves all receivers; the sender is left out.
            room.broadcast(frame, actor);
        } else if (Member* master = room.member(room.mMaster); master && master->session) {
            // Resolved now, at delivery: a sender that became master meanwhile gets its
            // own call, since it did not handle it when sending.
            room.send(master->session, std::move(frame));
        }
    });
}

void Room::reply(long long actor, Frame frame) {
    onLoopInline([actor, frame = std::move(frame)](Room& room) mutable {
        // Dropped without notice when the actor has left or its place is only kept.
        if (Member* sender = room.member(actor); sender && sender->session) {
            room.send(sender->session, std::move(frame));
        }
    });
}

bool Room::merge(json& props, const json& change, long long actor, const char* owner,
                 const char* request) {
    // Works on a copy, so a refused change leaves the properties as they were. The size is checked
    // after merging: with a limit of 10 and 9 properties, two new names make 11 and are refused
    // together, while new values for two existing names keep it at 9.
    json merged = props;
    mergeProperties(merged, change);
    std::size_t limit = mLobby.limits().maxProperties;
    if (merged.size() > limit) {
        refuse(actor, code::tooManyProps,
               fmt::format("{} would have {} properties; at most {}", owner, merged.size(), limit),
               request);
        return false;
    }
    props = std::move(merged);
    return true;
}

// A binary search, which needs mMembers in ascending actor order. The pointer is good only until a
// member is added or removed; null means the actor is not in the room.
Room::Member* Room::member(long long actor) {
    auto it = std::lower_bound(mMembers.begin(), mMembers.end(), actor,
                               [](const Member& member, long long value) {
                                   return member.actor < value;
                               });
    return it != mMembers.end() && it->actor == actor ? &*it : nullptr;
}

void Room::broadcast(const Frame& frame, long long except) {
    for (const Member& member : mMembers) {
        if (member.actor != except && member.session) { // nothing waits for a kept place
            send(member.session, frame);
        }
    }
}

void Room::refuse(long long actor, const char* code, std::string message, const char* request) {
    if (Member* sender = member(actor); sender && sender->session) {
        send(sender->session, errorFrame(code, message, request));
    }
}

// Goes to other players in the joined frame, so the member's rejoin token must stay out of it.
json Room::describe(const Member& member) const {
    json described = {{"actor", member.actor}, {"nick", member.nick}, {"props", member.props}};
    if (!member.session) {
        described["dropped"] = true; // its place is kept for a rejoin
    }
    return described;
}

// The part that joined and roomChanged have in common. It carries the full room properties, so a
// receiver can replace what it has without merging.
json Room::state(const char* op) const {
    return {{"op", op},
            {"open", mSettings.open},
            {"visible", mSettings.visible},
            {"props", mSettings.props}};
}

void Room::publish() const {
    // The listing is built anew each time; the lobby works out whether anything changed that the
    // cluster must hear of.
    mLobby.publish(*this, listing());
}

} // namespace velmora::rooms
