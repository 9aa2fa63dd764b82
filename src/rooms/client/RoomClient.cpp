/*
 * Writes the game's requests as JSON frames to the current connection and turns what comes back
 * into state changes and handler calls. A connection's events enter mArrivals under the mutex,
 * tagged with its generation; poll() takes the queue, skips stale generations, and gives each
 * remaining event either to the reconnection steps or to apply() and then dispatch(). Everything
 * else runs without the lock, so these methods belong on one thread.
 */
#include "rooms/client/RoomClient.h"

#include <algorithm>
#include <chrono>

namespace velmora::rooms {

using nlohmann::json;

namespace {

// Monotonic, so a change of the system's date moves no deadline; only the difference between two
// readings means anything.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

json describe(const CreateOptions& options) {
    json frame = {{"room", options.room},
                  {"maxPlayers", options.maxPlayers},
                  {"open", options.open},
                  {"visible", options.visible},
                  {"props", options.props},
                  {"lobbyProps", options.lobbyProps},
                  {"cleanupOnLeave", options.cleanupOnLeave}};
    // Zero or a negative value leaves the field out of the frame.
    if (options.rejoinSeconds > 0) {
        frame["rejoinSeconds"] = options.rejoinSeconds;
    }
    return frame;
}

} // namespace

RoomClient::RoomClient(Clock clock, std::unique_ptr<TransportFactory> transports)
    : mClock(clock ? std::move(clock) : Clock(steadySeconds)),
      mTransports(transports ? std::move(transports) : makePlatformTransports()) {}

RoomClient::~RoomClient() {
    // The connection closes while the factory still exists, and the factory goes while mMutex and
    // mArrivals do, because a connection's sink writes to both.
    if (mConnection) {
        mConnection->close();
        mConnection.reset();
    }
    mTransports.reset(); // waits for the close to be written (a second at most)
}

void RoomClient::setEventHandler(EventHandler handler) {
    mHandler = std::move(handler);
}

void RoomClient::connect(ConnectOptions options) {
    // Between two reconnection attempts there is no connection, yet the old place must still be
    // given up. The Disconnected queued here is stale once open() raises the generation, so the
    // handler does not hear it.
    if (mConnection || mState == ClientState::Reconnecting) {
        disconnect();
    }
    mNick = options.nick;
    mOptions = options;
    mState = ClientState::Connecting;
    open(std::move(options));
}

void RoomClient::open(ConnectOptions options) {
    // The sink keeps its number by value: once mGeneration goes from 4 to 5, a late event of
    // connection 4 is still queued as 4 and skipped by poll().
    std::uint64_t generation = ++mGeneration;
    mConnection = mTransports->open(
        std::move(options), [this, generation](RoomEvent event) {
            std::lock_guard lock(mMutex);
            mArrivals.push_back({generation, std::move(event)});
        });
    mConnection->start();
}

void RoomClient::disconnect(const std::string& code) {
    if (!mConnection && mState != ClientState::Reconnecting) {
        return;
    }
    if (mConnection) {
        mConnection->close();
        mConnection.reset();
    }
    // While Reconnecting, poll() would hand the event below to onReconnectEvent(), which takes a
    // Disconnected for a failed attempt and plans another. In other states mState and the room
    // stay as they are until apply() meets the event.
    if (mState == ClientState::Reconnecting) {
        mState = ClientState::Disconnected; // what the game hears below is not an attempt's
    }
    // Whatever the old connection still reports is dropped; the game hears only this.
    std::uint64_t generation = ++mGeneration;
    RoomEvent event;
    event.kind = RoomEventKind::Disconnected;
    event.code = code;
    event.message = code == "backgroundTimeout" ? "the app stayed in the background too long"
                                                : "disconnected by the app";
    std::lock_guard lock(mMutex);
    mArrivals.push_back({generation, std::move(event)});
}

bool RoomClient::send(const json& frame, bool needsRoom) {
    if (!mConnection || mState == ClientState::Reconnecting ||
        (needsRoom ? !inRoom() : mState == ClientState::Disconnected)) {
        return false;
    }
    // Text that is not valid UTF-8 gets replacement characters; the library's default handler
    // would throw.
    mConnection->send(frame.dump(-1, ' ', false, json::error_handler_t::replace));
    return true;
}

bool RoomClient::setNick(const std::string& nick) {
    if (!send({{"op", "setNick"}, {"nick", nick}}, false)) {
        return false;
    }
    // Three copies change: mNick for the connections that reconnecting opens, the transport's for
    // a hello after a redirect, and this client's entry in the player list, without waiting for an
    // answer.
    mNick = nick;
    mConnection->setNick(nick);
    if (inRoom()) {
        auto it = std::find_if(mRoom.players.begin(), mRoom.players.end(),
                               [this](const RoomPlayer& p) { return p.actor == mRoom.localActor; });
        if (it != mRoom.players.end()) {
            it->nick = nick;
        }
    }
    return true;
}

bool RoomClient::joinRandom(const json& expected, int maxPlayers) {
    return send({{"op", "joinRandom"}, {"expected", expected}, {"maxPlayers", maxPlayers}},
                false);
}

bool RoomClient::createRoom(const CreateOptions& options) {
    json frame = describe(options);
    frame["op"] = "createRoom";
    return send(frame, false);
}

bool RoomClient::joinRoom(const std::string& room) {
    return send({{"op", "joinRoom"}, {"room", room}}, false);
}

bool RoomClient::joinOrCreate(const CreateOptions& options) {
    json frame = describe(options);
    frame["op"] = "joinOrCreate";
    return send(frame, false);
}

bool RoomClient::rejoinRoom(const std::string& room, const std::string& token) {
    return send({{"op", "rejoinRoom"}, {"room", room}, {"token", token}}, false);
}

bool RoomClient::leaveRoom() {
    return send({{"op", "leaveRoom"}}, true);
}

bool RoomClient::setRoom(const RoomChange& change) {
    json frame = {{"op", "setRoom"}, {"props", change.props}};
    // An unset optional stays out of the frame, which keeps "not given" apart from false.
    if (change.open) {
        frame["open"] = *change.open;
    }
    if (change.visible) {
        frame["visible"] = *change.visible;
    }
    return send(frame, true);
}

bool RoomClient::setProps(const json& props) {
    return send({{"op", "setProps"}, {"props", props}}, true);
}

bool RoomClient::setMaster(long long actor) {
    return send({{"op", "setMaster"}, {"actor", actor}}, true);
}

bool RoomClient::call(CallTargets target, const std::string& name, const json& args) {
    if (!inRoom()) {
        return false;
    }
    // For All both are true, for Others only remote, and for Master exactly one, by isMaster().
    bool local = target == CallTargets::All || (target == CallTargets::Master && isMaster());
    bool remote = target != CallTargets::Master || !isMaster();
    if (remote) {
        // Sent before the local copy runs, so frames the handler sends from inside that copy come
        // after this one.
        send({{"op", "rpc"},
              {"target", target == CallTargets::Master ? "master" : "others"},
              {"name", name},
              {"args", args}},
             true);
    }
    if (local) {
        RoomEvent event;
        event.kind = RoomEventKind::Call;
        event.actor = mRoom.localActor;
        event.name = name;
        event.args = args;
        dispatch(event);
    }
    return true;
}

bool RoomClient::ping(const json& t) {
    return send({{"op", "ping"}, {"t", t}}, false);
}

void RoomClient::setBackgroundTimeout(double seconds) {
    mBackgroundTimeout = seconds;
}

void RoomClient::setPaused(bool paused) {
    // Only the first of repeated pauses sets the time: paused at 100 and again at 130 with a
    // timeout of 60, the limit is 160.
    if (paused && !mPaused) {
        mPausedAt = mClock();
    }
    mPaused = paused;
}

std::size_t RoomClient::waitingEvents() const {
    std::lock_guard lock(mMutex);
    return mArrivals.size();
}

std::size_t RoomClient::poll() {
    if (mPaused && mBackgroundTimeout >= 0 &&
        (mConnection || mState == ClientState::Reconnecting) &&
        mClock() - mPausedAt >= mBackgroundTimeout) {
        // Away too long: the app will not come back to its place, so none is kept for it.
        if (inRoom()) {
            // Must come before disconnect(), which drops the connection; close() still lets this
            // frame out.
            leaveRoom();
        }
        disconnect("backgroundTimeout");
    }
    if (mState == ClientState::Reconnecting) {
        stepReconnecting();
    }
    std::deque<Arrival> arrivals;
    {
        // Held only for the swap: a handler may call disconnect() or waitingEvents(), which lock
        // the same non-recursive mutex. What arrives during the loop waits for the next poll().
        std::lock_guard lock(mMutex);
        arrivals.swap(mArrivals);
    }
    std::size_t handled = 0;
    for (Arrival& arrival : arrivals) {
        // A handler may disconnect or reconnect; what the old connection sent is stale.
        if (arrival.generation != mGeneration) {
            continue;
        }
        ++handled;
        if (mState == ClientState::Reconnecting) {
            onReconnectEvent(arrival.event);
            continue;
        }
        // Asked before apply(), which would clear the room and with it the token and window that
        // reconnecting needs.
        if (shouldReconnect(arrival.event)) {
            beginReconnecting(arrival.event);
            continue;
        }
        // State first, so that a handler asking state() or room() sees it as it is after the
        // event.
        apply(arrival.event);
        dispatch(arrival.event);
    }
    return handled;
}

// Kinds that leave the client's picture alone, such as Call, Pong or JoinFailed, fall to the
// default. An actor missing from the list changes nothing.
void RoomClient::apply(const RoomEvent& event) {
    switch (event.kind) {
    case RoomEventKind::Connected:
        mState = ClientState::Lobby;
        break;
    case RoomEventKind::ConnectFailed:
    case RoomEventKind::Disconnected:
        mConnection.reset();
        mState = ClientState::Disconnected;
        mRoom = RoomState();
        break;
    case RoomEventKind::Joined:
        mState = ClientState::InRoom;
        mRoom = event.room;
        break;
    case RoomEventKind::Left:
        mState = ClientState::Lobby;
        mRoom = RoomState();
        break;
    case RoomEventKind::PlayerJoined:
        mRoom.players.push_back(event.player);
        break;
    case RoomEventKind::PlayerLeft:
        std::erase_if(mRoom.players,
                      [&event](const RoomPlayer& p) { return p.actor == event.player.actor; });
        break;
    case RoomEventKind::PlayerDropped:
    case RoomEventKind::PlayerReturned:
        for (RoomPlayer& player : mRoom.players) {
            if (player.actor == event.actor) {
                player.dropped = event.kind == RoomEventKind::PlayerDropped;
            }
        }
        break;
    case RoomEventKind::PlayerChanged:
        for (RoomPlayer& player : mRoom.players) {
            if (player.actor == event.player.actor) {
                player.props = event.player.props;
            }
        }
        break;
    case RoomEventKind::RoomChanged:
        // Copied one by one because the event's room carries only these; players, master and token
        // must survive.
        mRoom.open = event.room.open;
        mRoom.visible = event.room.visible;
        mRoom.props = event.room.props;
        break;
    case RoomEventKind::MasterChanged:
        mRoom.master = event.actor;
        break;
    case RoomEventKind::Error:
        // With the token empty, shouldReconnect() says no, and the loss that follows reaches the
        // game as Disconnected.
        if (event.code == "replaced") {
            // Another connection showed this seat's token: the place is not ours to
            // come back to when the server closes this connection next.
            mRoom.rejoinToken.clear();
        }
        break;
    default:
        break;
    }
}

void RoomClient::dispatch(const RoomEvent& event) {
    if (mHandler) {
        mHandler(event);
    }
}

} // namespace velmora::rooms
