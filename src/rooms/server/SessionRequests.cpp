// What a connection does with each request: lobby requests are answered here, room
// requests are handed to the room's loop.
#include "rooms/server/Session.h"

#include "rooms/server/ServerContext.h"

#include <fmt/format.h>

namespace velmora::rooms {

namespace {
// joinRandom tries at most this many rooms (oldest first) before answering noMatch.
constexpr std::size_t kMatchCandidates = 16;
// joinOrCreate looks again when the room it found emptied before the seat was taken.
constexpr int kJoinOrCreateAttempts = 3;
} // namespace

// Touches neither stage nor seat: a refused request has no effect here beyond its answer.
void Session::refuse(const char* code, std::string message, const std::string& op) {
    answer(errorFrame(code, message, op));
}

// Accepted once, in the Greeting stage. A second hello returns before anything is changed, so the
// key and the deadline of a greeted connection stay as they are.
void Session::handle(request::Hello& hello) {
    if (mStage != Stage::Greeting) {
        refuse(code::alreadyHello, "hello was sent already", "hello");
        return;
    }
    // Ends the wait for hello that was armed when the connection opened.
    cancelDeadline();
    mKey = {std::move(hello.app), std::move(hello.version)};
    mNick = std::move(hello.nick);
    mStage = Stage::Lobby;
    mContext.note("connection {}: hello app {} version {} nick \"{}\"", mId, mKey.app,
                  mKey.version, mNick);
    queue(makeFrame({{"op", "welcome"}, {"server", mContext.serverName}}));
}

// Outside a room the new nick is just stored, and goes into the next ticket or room creation.
void Session::handle(request::SetNick& change) {
    mNick = std::move(change.nick);
    if (mStage == Stage::InRoom) {
        mRoom->setNick(mActor, mNick);
    }
}

// False means the client has its refusal already, so the caller just returns.
bool Session::mayJoin(const char* op) {
    if (mStage == Stage::InRoom) {
        refuse(code::inRoom, "leave the room first", op);
        return false;
    }
    return true;
}

bool Session::inRoom(const char* op) {
    if (mStage != Stage::InRoom) {
        refuse(code::notInRoom, "join a room first", op);
        return false;
    }
    return true;
}

void Session::handle(request::JoinRandom& join) {
    if (!mayJoin("joinRandom")) {
        return;
    }
    if (mContext.cluster) {
        joinRandomInCluster(join);
        return;
    }
    // The list is taken once and may age: a room on it can fill or close before its turn, which is
    // why the rooms are asked one after the other.
    mCandidates = mContext.lobby.matchCandidates(mKey, join.maxPlayers, join.expected,
                                                 kMatchCandidates);
    mNextCandidate = 0;
    JoinTicket ticket;
    ticket.kind = JoinKind::Random;
    ticket.nick = mNick;
    ticket.expected = std::move(join.expected);
    ticket.maxPlayers = join.maxPlayers;
    // No further request is read until the join is decided, so the candidate list and its index
    // serve one join at a time.
    holdReading();
    tryNextCandidate(std::move(ticket));
}

// Asks one room and returns; the search goes on from onJoinRefused(), which hands the same ticket
// back. With three candidates and the first one full, the second call asks index 1.
void Session::tryNextCandidate(JoinTicket ticket) {
    // Also ends a search that found nothing: 0 >= 0 answers noMatch at once. The stage is Lobby
    // here, since onJoinRefused() resets it before calling.
    if (mNextCandidate >= mCandidates.size()) {
        mCandidates.clear();
        queue(failureFrame("joinRandomFailed", code::noMatch, "no open room matches"));
        resumeReading();
        return;
    }
    mStage = Stage::Joining;
    mCandidates[mNextCandidate++]->join(shared_from_this(), std::move(ticket));
}

// Takes what the lobby found or made: without a room the join fails under the caller's op,
// otherwise the connection waits for onJoined() or onJoinRefused().
void Session::awaitSeat(const Seating& seating, JoinTicket ticket, const char* failureOp) {
    if (!seating.room) {
        if (seating.refusal == std::string_view(code::tooManyRooms)) {
            mContext.note("connection {}: no room created, the server holds {} rooms", mId,
                          mContext.limits.maxRooms);
            queue(failureFrame(failureOp, code::tooManyRooms, "the server holds all the rooms it may"));
        } else {
            queue(failureFrame(failureOp, code::exists, "a room of that name exists"));
        }
        resumeReading(); // held when this is a second attempt of joinOrCreate
        return;
    }
    mStage = Stage::Joining;
    holdReading();
    // A created room got this connection and its nick from the lobby call, so asking again would
    // request a second seat. A room that was merely found must still be asked.
    if (!seating.created) {
        seating.room->join(shared_from_this(), std::move(ticket));
    }
}

void Session::handle(request::CreateRoom& create) {
    if (!mayJoin("createRoom")) {
        return;
    }
    if (mContext.cluster) {
        createInCluster(std::move(create.settings));
        return;
    }
    // The ticket may stay empty because awaitSeat() reads it just for a room that was found, not
    // created.
    awaitSeat(mContext.lobby.createRoom(mKey, std::move(create.settings), shared_from_this(),
                                        mNick),
              {}, "createFailed");
}

void Session::handle(request::JoinRoom& join) {
    if (!mayJoin("joinRoom")) {
        return;
    }
    if (mContext.cluster) {
        joinInCluster(join);
        return;
    }
    std::shared_ptr<Room> room = mContext.lobby.findRoom(mKey, join.name);
    if (!room) {
        queue(failureFrame("joinFailed", code::notFound,
                           fmt::format("there is no room \"{}\"", join.name)));
        // Reading was not held yet, so there is nothing to resume.
        return;
    }
    JoinTicket ticket;
    ticket.nick = mNick;
    awaitSeat({room, false}, std::move(ticket), "joinFailed");
}

void Session::handle(request::JoinOrCreate& join) {
    if (!mayJoin("joinOrCreate")) {
        return;
    }
    if (mContext.cluster) {
        joinOrCreateInCluster(std::move(join.settings));
        return;
    }
    JoinTicket ticket;
    ticket.kind = JoinKind::OrCreate;
    ticket.nick = mNick;
    // Copied before the settings are moved into the lobby call: a retry in onJoinRefused() needs
    // them again.
    ticket.settings = join.settings;
    awaitSeat(mContext.lobby.findOrCreateRoom(mKey, std::move(join.settings),
                                              shared_from_this(), mNick),
              std::move(ticket), "joinFailed");
}

// The seat is taken by now, but the connection's own fields are set on its own loop. If it began
// closing meanwhile, the seat is given back instead.
void Session::onJoined(std::shared_ptr<Room> room, long long actor, Frame joined) {
    onOwnLoop([self = shared_from_this(), room = std::move(room), actor,
               joined = std::move(joined)]() mutable {
        if (self->mClosing) {
            room->drop(actor, self.get(), "closed"); // it went away while the seat was taken
            return;
        }
        self->mCandidates.clear();
        self->mRoom = std::move(room);
        self->mActor = actor;
        self->mStage = Stage::InRoom;
        self->mContext.note("connection {}: joined room {} as actor {}", self->mId,
                            self->mRoom->name(), actor);
        self->queue(std::move(joined));
        // Must come last: the connection may pass to the room's loop here, after which this one
        // may not touch it. Both outcomes resume reading.
        self->settleInRoom();
    });
}

void Session::onJoinRefused(JoinTicket ticket, const char* refusal) {
    onOwnLoop([self = shared_from_this(), ticket = std::move(ticket), refusal]() mutable {
        if (self->mFinished) {
            return;
        }
        // Reset first, because the search below may end without asking another room and would
        // otherwise leave the stage at Joining.
        self->mStage = Stage::Lobby;
        if (ticket.kind == JoinKind::Random) {
            self->tryNextCandidate(std::move(ticket));
            return;
        }
        // The attempt is counted just for a joinOrCreate whose room was gone. Counting from 0, the
        // first two such refusals look again (1 < 3, 2 < 3) and the third is reported to the
        // client.
        if (ticket.kind == JoinKind::OrCreate && refusal == std::string_view(code::notFound) &&
            ++ticket.attempt < kJoinOrCreateAttempts) {
            // A copy of its own, since the ticket is moved in the same call and the order in which
            // arguments are evaluated is not fixed.
            RoomSettings settings = ticket.settings;
            self->awaitSeat(self->mContext.lobby.findOrCreateRoom(
                                self->mKey, std::move(settings), self, self->mNick),
                            std::move(ticket), "joinFailed");
            return;
        }
        // Compared as text, not as pointers. A code not listed, notFound among them, reads as "the
        // room is gone", while the frame still carries the code itself.
        const char* message =
            refusal == std::string_view(code::full)       ? "the room is full"
            : refusal == std::string_view(code::closed)   ? "the room is closed"
            : refusal == std::string_view(code::badToken) ? "no place is kept for that token"
                                                          : "the room is gone";
        self->queue(failureFrame("joinFailed", refusal, message));
        self->resumeReading();
    });
}

// The room and actor number are kept until onLeft() confirms; reading is held so that no request
// meets a half-left room.
void Session::handle(request::LeaveRoom&) {
    if (!inRoom("leaveRoom")) {
        return;
    }
    mStage = Stage::Leaving;
    holdReading();
    mRoom->leave(mActor, "left", true, this);
}

void Session::onLeft(Frame left) {
    onOwnLoop([self = shared_from_this(), left = std::move(left)]() mutable {
        if (self->mFinished) {
            return;
        }
        // Noted before the reset below, which drops the pointer the name is read through.
        self->mContext.note("connection {}: left room {}", self->mId,
                            self->mRoom->name());
        self->mRoom.reset();
        self->mActor = 0;
        self->mStage = Stage::Lobby;
        // Queued before reading resumes, so the client gets it ahead of the answers to its later
        // requests.
        self->queue(std::move(left));
        self->resumeReading();
    });
}

void Session::handle(request::SetRoom& change) {
    if (inRoom("setRoom")) {
        mRoom->setRoom(mActor, std::move(change));
    }
}

void Session::handle(request::SetProps& change) {
    if (inRoom("setProps")) {
        mRoom->setProps(mActor, std::move(change.props));
    }
}

// Two actors are passed on: the one asking, taken from this connection, and the one named in the
// request.
void Session::handle(request::SetMaster& change) {
    if (inRoom("setMaster")) {
        mRoom->setMaster(mActor, change.actor);
    }
}

void Session::handle(request::Rpc& call) {
    if (inRoom("rpc")) {
        mRoom->call(mActor, std::move(call));
    }
}

// Needs no seat; the client's own value goes back in "t", so it can match the answer to its ping.
void Session::handle(request::Ping& ping) {
    answer(makeFrame({{"op", "pong"}, {"t", std::move(ping.t)}}));
}

} // namespace velmora::rooms
