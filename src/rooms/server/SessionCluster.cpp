// The lobby requests on a node of a cluster: names, seats and matchmaking are decided
// by the shared lobby in Redis, in one step per request. A seat in a room of this node
// is taken here; a seat in a room of another node is held there, and the client is
// sent on with a redirect carrying the ticket that claims it.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"

#include <fmt/format.h>

namespace velmora::rooms {

namespace {

ClusterListing listingOf(const RoomSettings& settings) {
    ClusterListing listing;
    listing.maxPlayers = settings.maxPlayers;
    listing.open = settings.open;
    listing.visible = settings.visible;
    for (const std::string& name : settings.lobbyProps) {
        if (auto it = settings.props.find(name); it != settings.props.end()) {
            listing.lobbyValues[name] = *it;
        }
    }
    return listing;
}

const char* sentenceFor(const std::string& code) {
    if (code == code::exists) {
        return "a room of that name exists";
    }
    if (code == code::full) {
        return "the room is full";
    }
    if (code == code::closed) {
        return "the room is closed";
    }
    if (code == code::noMatch) {
        return "no open room matches";
    }
    if (code == code::badTicket) {
        return "the seat held for this client is gone";
    }
    if (code == code::clusterUnavailable) {
        return "the shared lobby cannot be reached; try again";
    }
    return "there is no such room";
}

} // namespace

void Session::createInCluster(RoomSettings settings) {
    if (mContext.limits.maxRooms != 0 && mContext.lobby.roomCount() >= mContext.limits.maxRooms) {
        awaitSeat({nullptr, false, code::tooManyRooms}, {}, "createFailed");
        return;
    }
    Claim claim = mContext.cluster->create(mKey, settings.name, listingOf(settings));
    takeClaim(claim, "createFailed", JoinKind::ByName, std::move(settings));
}

void Session::joinOrCreateInCluster(RoomSettings settings) {
    if (mContext.limits.maxRooms != 0 && mContext.lobby.roomCount() >= mContext.limits.maxRooms) {
        // Joining an existing room is still fine; only a new one would go past the limit.
        Claim claim = mContext.cluster->claimByName(mKey, settings.name);
        if (claim.kind == Claim::Kind::Refused && claim.refusal == code::notFound) {
            claim.refusal = code::tooManyRooms;
        }
        takeClaim(claim, "joinFailed", JoinKind::ByName, std::move(settings));
        return;
    }
    Claim claim = mContext.cluster->joinOrCreate(mKey, settings.name, listingOf(settings));
    takeClaim(claim, "joinFailed", JoinKind::ByName, std::move(settings));
}

void Session::joinInCluster(const request::JoinRoom& join) {
    if (join.ticket.empty()) {
        takeClaim(mContext.cluster->claimByName(mKey, join.name), "joinFailed", JoinKind::ByName,
                  {});
        return;
    }
    if (!mContext.cluster->redeem(mKey, join.name, join.ticket)) {
        queue(failureFrame("joinFailed", code::badTicket, sentenceFor(code::badTicket)));
        return;
    }
    joinLocalRoom(join.name, "joinFailed", JoinKind::ByName);
}

void Session::joinRandomInCluster(const request::JoinRandom& join) {
    Claim claim = mContext.cluster->claimRandom(mKey, join.maxPlayers, join.expected);
    if (claim.kind == Claim::Kind::Refused && claim.refusal != code::clusterUnavailable) {
        claim.refusal = code::noMatch;
    }
    takeClaim(claim, "joinRandomFailed", JoinKind::Random, {});
}

void Session::takeClaim(const Claim& claim, const char* failureOp, JoinKind kind,
                        RoomSettings settings) {
    switch (claim.kind) {
    case Claim::Kind::Refused:
        queue(failureFrame(failureOp, claim.refusal, sentenceFor(claim.refusal)));
        return;
    case Claim::Kind::Created: {
        settings.name = claim.room;
        Seating seating = mContext.lobby.createRoom(mKey, std::move(settings), shared_from_this(),
                                                    mNick);
        if (!seating.room) {
            mContext.cluster->remove(mKey, claim.room); // listed, but not made here after all
        }
        awaitSeat(seating, {}, failureOp);
        return;
    }
    case Claim::Kind::Local:
        joinLocalRoom(claim.room, failureOp, kind);
        return;
    case Claim::Kind::Remote:
        mContext.note("connection {}: room {} is at {}, redirecting", mId, claim.room, claim.url);
        queue(makeFrame({{"op", "redirect"},
                         {"url", claim.url},
                         {"room", claim.room},
                         {"ticket", claim.ticket}}));
        return;
    }
}

// The seat is counted in the shared lobby already; the room itself seats the client.
void Session::joinLocalRoom(const std::string& name, const char* failureOp, JoinKind kind) {
    std::shared_ptr<Room> room = mContext.lobby.findRoom(mKey, name);
    if (!room) {
        queue(failureFrame(failureOp, kind == JoinKind::Random ? code::noMatch : code::notFound,
                           fmt::format("there is no room \"{}\"", name)));
        return;
    }
    JoinTicket ticket;
    ticket.kind = kind; // Random with no further candidates: a refusal answers noMatch
    ticket.nick = mNick;
    mCandidates.clear();
    mNextCandidate = 0;
    awaitSeat({room, false}, std::move(ticket), failureOp);
}

} // namespace velmora::rooms
