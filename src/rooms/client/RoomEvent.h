// What the room client reports to the game: connection changes, room and player
// notifications, calls and errors, one event each, in arrival order.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace velmora::rooms {

struct RoomPlayer {
    long long actor = 0;
    std::string nick;
    nlohmann::json props = nlohmann::json::object();
    bool dropped = false; // its connection ended; the room keeps its place for a rejoin
};

// The client's picture of the room it is in.
struct RoomState {
    std::string name;
    long long localActor = 0;
    long long master = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    nlohmann::json props = nlohmann::json::object();
    std::vector<RoomPlayer> players; // ascending actor numbers
    // When the room keeps places (rejoinSeconds > 0): what brings this client back to
    // its own place on a new connection, and for how long after a drop.
    std::string rejoinToken;
    double rejoinSeconds = 0;

    const RoomPlayer* player(long long actor) const;
};

enum class RoomEventKind {
    Connected,        // the server welcomed us; we are in the lobby
    ConnectFailed,    // message says why
    Disconnected,     // code: "local", "backgroundTimeout", "closed" (by the server), "lost"
    Reconnecting,     // code, message: why the connection ended; the client is getting back
    Back,             // room: the whole room, back in the kept place after Reconnecting
    Joined,           // room: the whole room; created; rejoined (back in a kept place)
    JoinRandomFailed, // code: "noMatch"
    CreateFailed,     // code: "exists"
    JoinFailed,       // code: "notFound", "full" or "closed"
    Left,             // back in the lobby
    PlayerJoined,     // player
    PlayerLeft,       // player (props: its last properties), reason
    PlayerDropped,    // actor: its connection ended; the room keeps its place
    PlayerReturned,   // actor: back in its kept place on a new connection
    PlayerChanged,    // player.actor, player.props (all of them, after the change)
    RoomChanged,      // room.open, room.visible, room.props
    MasterChanged,    // actor
    Call,             // actor (the sender), name, args
    Pong,             // t
    Error,            // code, message, request (the op refused)
};

const char* roomEventKindName(RoomEventKind kind);

struct RoomEvent {
    RoomEventKind kind = RoomEventKind::Error;
    std::string code;
    std::string message;
    std::string request;
    RoomState room;
    bool created = false;
    bool rejoined = false;
    RoomPlayer player;
    std::string reason;
    long long actor = 0;
    std::string name;
    nlohmann::json args = nlohmann::json::array();
    nlohmann::json t;
};

} // namespace velmora::rooms
