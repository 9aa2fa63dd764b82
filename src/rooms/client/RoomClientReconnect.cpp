// The room client getting back to its place after a lost connection: attempts spaced by
// jittered exponential backoff within the room's rejoin window, each a new connection
// that asks for the place with the token of the last joined answer. What the attempts
// report stays inside the client; the game hears Reconnecting once, then Back or, when
// the window is over, the Disconnected it would have heard at the start.
#include "rooms/client/RoomClient.h"

namespace velmora::rooms {

using nlohmann::json;

void RoomClient::setReconnection(bool enabled, BackoffPolicy policy, std::uint32_t seed) {
    mReconnects = enabled;
    mBackoff = Backoff(policy, seed != 0 ? seed : std::random_device{}());
}

bool RoomClient::shouldReconnect(const RoomEvent& event) const {
    return mReconnects && event.kind == RoomEventKind::Disconnected &&
           (event.code == "lost" || event.code == "closed") && inRoom() &&
           !mRoom.rejoinToken.empty() && mRoom.rejoinSeconds > 0;
}

void RoomClient::beginReconnecting(const RoomEvent& lost) {
    double now = mClock();
    mConnection.reset();
    mState = ClientState::Reconnecting;
    mBackoff.reset();
    mReconnection = {mRoom.name,   mRoom.rejoinToken, lost.code, lost.message,
                     now + mRoom.rejoinSeconds, now + mBackoff.next()};
    RoomEvent event;
    event.kind = RoomEventKind::Reconnecting;
    event.code = lost.code;
    event.message = lost.message;
    dispatch(event);
}

void RoomClient::stepReconnecting() {
    double now = mClock();
    if (now >= mReconnection.deadline) {
        giveUpReconnecting("the room's rejoin window ended before the connection came back");
        return;
    }
    if (mConnection || now < mReconnection.nextAttempt) {
        return;
    }
    ConnectOptions options = mOptions;
    options.nick = mNick;
    open(std::move(options));
    // Held by the transport behind its hello.
    mConnection->send(json{{"op", "rejoinRoom"},
                           {"room", mReconnection.room},
                           {"token", mReconnection.token}}
                          .dump(-1, ' ', false, json::error_handler_t::replace));
}

void RoomClient::onReconnectEvent(const RoomEvent& event) {
    switch (event.kind) {
    case RoomEventKind::Joined: {
        mState = ClientState::InRoom;
        mRoom = event.room;
        RoomEvent back = event;
        back.kind = RoomEventKind::Back;
        dispatch(back);
        return;
    }
    case RoomEventKind::JoinFailed:
        if (event.code != "clusterUnavailable") {
            giveUpReconnecting("the room no longer keeps this client's place (" + event.code +
                               ")");
            return;
        }
        break;
    case RoomEventKind::ConnectFailed:
    case RoomEventKind::Disconnected:
        break;
    default:
        return; // the welcome, and anything else before the answer
    }
    // This attempt is over; the next one comes after the next wait.
    if (mConnection) {
        mConnection->close();
        mConnection.reset();
    }
    ++mGeneration;
    mReconnection.nextAttempt = mClock() + mBackoff.next();
}

void RoomClient::giveUpReconnecting(const std::string& why) {
    if (mConnection) {
        mConnection->close();
        mConnection.reset();
    }
    ++mGeneration;
    mState = ClientState::Disconnected;
    mRoom = RoomState();
    RoomEvent event;
    event.kind = RoomEventKind::Disconnected;
    event.code = mReconnection.code;
    event.message = why;
    dispatch(event);
}

} // namespace velmora::rooms
