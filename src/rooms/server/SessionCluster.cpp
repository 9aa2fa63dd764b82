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

// The connection ended while the lobby decided: what the lobby counted for it goes.
void Session::abandonClaim(const Claim& claim) {
    switch (claim.kind) {
    case Claim::Kind::Created:
        return; // the room was made with this connection as creator: it leaves it (onJoined)
    case Claim::Kind::Local:
        mContext.cluster->release(mKey, claim.room);
        return;
    case Claim::Kind::Remote:
        mContext.cluster->forfeit(mKey, claim.room, claim.ticket);
        return;
    case Claim::Kind::Refused:
        return;
    }
}

void Session::releaseHeldSeat() {
    if (mHolding) {
        mHolding = false;
        mContext.cluster->releaseHold(mContext.cluster->holderOf(mId));
    }
}

// A room the lobby listed for this node is made here at once, on the Redis queue's
// thread, before the queue answers anything else: a join that the lobby sends to it
// right behind (its answer comes next on the same thread) then finds it.
ClusterDirectory::Answer Session::makingTheRoom(RoomSettings settings,
                                                ClusterDirectory::Answer then) {
    return [self = shared_from_this(), settings = std::move(settings), nick = mNick,
            then = std::move(then)](Claim claim) mutable {
        if (claim.kind == Claim::Kind::Created) {
            settings.name = claim.room;
            Seating seating = self->mContext.lobby.createRoom(self->mKey, std::move(settings),
                                                              self, nick);
            if (!seating.room) {
                self->mContext.cluster->remove(self->mKey, claim.room); // listed, not made
                claim.kind = Claim::Kind::Refused;
                claim.refusal = seating.refusal;
            }
        }
        then(std::move(claim));
    };
}

void Session::createInCluster(RoomSettings settings) {
    if (mContext.limits.maxRooms != 0 && mContext.lobby.roomCount() >= mContext.limits.maxRooms) {
        awaitSeat({nullptr, false, code::tooManyRooms}, {}, "createFailed");
        return;
    }
    releaseHeldSeat(); // this connection sits here now
    ClusterListing listing = listingOf(settings);
    std::string name = settings.name;
    mContext.cluster->create(mKey, name, listing,
                             makingTheRoom(std::move(settings),
                                           whenAnswered([](Session& self, Claim claim) {
                                               self.takeClaim(claim, "createFailed",
                                                              JoinKind::ByName);
                                           })));
}

void Session::joinOrCreateInCluster(RoomSettings settings) {
    std::string holder = mContext.cluster->holderOf(mId);
    if (mContext.limits.maxRooms != 0 && mContext.lobby.roomCount() >= mContext.limits.maxRooms) {
        // Joining an existing room is still fine; only a new one would go past the limit.
        std::string name = settings.name;
        mContext.cluster->claimByName(mKey, name, holder,
                                      whenAnswered([](Session& self, Claim claim) {
                                          if (claim.kind == Claim::Kind::Refused &&
                                              claim.refusal == code::notFound) {
                                              claim.refusal = code::tooManyRooms;
                                          }
                                          self.takeClaim(claim, "joinFailed", JoinKind::ByName);
                                      }));
        return;
    }
    ClusterListing listing = listingOf(settings);
    std::string name = settings.name;
    mContext.cluster->joinOrCreate(
        mKey, name, listing, holder,
        makingTheRoom(std::move(settings), whenAnswered([](Session& self, Claim claim) {
                          self.takeClaim(claim, "joinFailed", JoinKind::ByName);
                      })));
}

void Session::joinInCluster(const request::JoinRoom& join) {
    if (join.ticket.empty()) {
        mContext.cluster->claimByName(mKey, join.name, mContext.cluster->holderOf(mId),
                                      whenAnswered([](Session& self, Claim claim) {
                                          self.takeClaim(claim, "joinFailed", JoinKind::ByName);
                                      }));
        return;
    }
    // The lobby is asked first, and the room looked for here only with its answer: a
    // room this node has just made is listed in the lobby before this node's queue has
    // made it locally, and a client sent here by another node can arrive in between.
    // The queue answers in order, so by the time the ticket's answer is handled the room
    // is here, unless it is truly gone.
    mContext.cluster->redeem(mKey, join.name, join.ticket,
                             whenAnswered([name = join.name, ticket = join.ticket](
                                              Session& self, Claim claim) {
                                 if (claim.kind == Claim::Kind::Refused &&
                                     claim.refusal == code::badTicket &&
                                     !self.mContext.lobby.findRoom(self.mKey, name)) {
                                     self.redirectedToNothing(name, ticket);
                                     return;
                                 }
                                 self.takeClaim(claim, "joinFailed", JoinKind::ByName);
                             }));
}

// Sent here by a lobby entry that was out of date: the seat held is of no use.
void Session::redirectedToNothing(const std::string& name, const std::string& ticket) {
    mContext.cluster->forfeit(mKey, name, ticket);
    queue(failureFrame("joinFailed", code::notFound,
                       fmt::format("room \"{}\" is not on this node (any more); look for it "
                                   "again",
                                   name)));
    resumeReading();
}

void Session::joinRandomInCluster(const request::JoinRandom& join) {
    mContext.cluster->claimRandom(mKey, join.maxPlayers, join.expected,
                                  mContext.cluster->holderOf(mId),
                                  whenAnswered([](Session& self, Claim claim) {
                                      if (claim.kind == Claim::Kind::Refused &&
                                          claim.refusal != code::clusterUnavailable) {
                                          claim.refusal = code::noMatch;
                                      }
                                      self.takeClaim(claim, "joinRandomFailed",
                                                     JoinKind::Random);
                                  }));
}

void Session::takeClaim(const Claim& claim, const char* failureOp, JoinKind kind) {
    switch (claim.kind) {
    case Claim::Kind::Refused:
        if (claim.refusal == code::tooManyRooms) {
            awaitSeat({nullptr, false, code::tooManyRooms}, {}, failureOp); // says so, resumes
            return;
        }
        queue(failureFrame(failureOp, claim.refusal, sentenceFor(claim.refusal)));
        resumeReading();
        return;
    case Claim::Kind::Created:
        // Made already (makingTheRoom): the room seats this connection as its creator and
        // resumes reading (onJoined), before or after this.
        mHolding = false;
        return;
    case Claim::Kind::Local:
        mHolding = false; // the lobby let go of this connection's hold as it seated it
        joinLocalRoom(claim.room, failureOp, kind);
        return;
    case Claim::Kind::Remote:
        mContext.note("connection {}: room {} is at {}, redirecting", mId, claim.room, claim.url);
        mHolding = true;
        queue(makeFrame({{"op", "redirect"},
                         {"url", claim.url},
                         {"room", claim.room},
                         {"ticket", claim.ticket}}));
        resumeReading();
        return;
    }
}

// The seat is counted in the shared lobby already; the room itself seats the client.
void Session::joinLocalRoom(const std::string& name, const char* failureOp, JoinKind kind) {
    std::shared_ptr<Room> room = mContext.lobby.findRoom(mKey, name);
    if (!room) {
        mContext.cluster->release(mKey, name); // it emptied meanwhile; the count goes with it
        queue(failureFrame(failureOp, kind == JoinKind::Random ? code::noMatch : code::notFound,
                           fmt::format("there is no room \"{}\"", name)));
        resumeReading();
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
