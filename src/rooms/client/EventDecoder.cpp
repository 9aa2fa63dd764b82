/*
 * Maps the JSON frames of the room service onto RoomEvent values by their "op" field. Small
 * readers fetch one field each and give a default when it is missing or of the wrong type, so a
 * partly malformed frame still yields an event. Only text that is not a JSON object, or an op not
 * listed here, becomes a "badServerFrame" error. The decoder keeps no state between frames. The
 * lookup of a player in a room and the names of the event kinds are defined here too.
 */
#include "rooms/client/EventDecoder.h"

#include <algorithm>

namespace velmora::rooms {

using nlohmann::json;

namespace {

std::string textOf(const json& frame, const char* key) {
    auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: 3 gives 3, while 3.0 and "3" give 0, the same as a missing field.
long long numberOf(const json& frame, const char* key) {
    auto it = frame.find(key);
    return it != frame.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// The caller picks the fallback, because a missing flag means different things: a room counts as
// open, a player as not dropped.
bool flagOf(const json& frame, const char* key, bool fallback) {
    auto it = frame.find(key);
    return it != frame.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Gives an empty object rather than null, so props can always be searched as an object.
json objectOf(const json& frame, const char* key) {
    auto it = frame.find(key);
    return it != frame.end() && it->is_object() ? *it : json::object();
}

// Serves both the entries of a "players" array and whole frames such as playerJoined, which carry
// the same fields at their top level.
RoomPlayer playerOf(const json& frame) {
    return {numberOf(frame, "actor"), textOf(frame, "nick"), objectOf(frame, "props"),
            flagOf(frame, "dropped", false)};
}

// The failure ops and "error" share these four fields; the kind alone tells them apart. A field
// the server left out stays empty.
RoomEvent failure(RoomEventKind kind, const json& frame) {
    RoomEvent event;
    event.kind = kind;
    event.code = textOf(frame, "code");
    event.message = textOf(frame, "message");
    event.request = textOf(frame, "request");
    return event;
}

RoomEvent joined(const json& frame) {
    RoomEvent event;
    event.kind = RoomEventKind::Joined;
    event.created = flagOf(frame, "created", false);
    event.rejoined = flagOf(frame, "rejoined", false);
    RoomState& room = event.room;
    room.name = textOf(frame, "room");
    room.localActor = numberOf(frame, "actor");
    room.master = numberOf(frame, "master");
    room.maxPlayers = static_cast<int>(numberOf(frame, "maxPlayers"));
    room.open = flagOf(frame, "open", true);
    room.visible = flagOf(frame, "visible", true);
    room.props = objectOf(frame, "props");
    room.rejoinToken = textOf(frame, "token");
    // Whole and fractional numbers are both accepted, unlike in numberOf(). A negative value
    // becomes 0, so -5 reads as no time at all, and a missing one leaves the default of RoomState.
    if (auto seconds = frame.find("rejoinSeconds"); seconds != frame.end() && seconds->is_number()) {
        room.rejoinSeconds = std::max(0.0, seconds->get<double>());
    }
    if (auto players = frame.find("players"); players != frame.end() && players->is_array()) {
        for (const json& player : *players) {
            // An entry that is not an object is skipped, so one bad entry does not cost the rest
            // of the list.
            if (player.is_object()) {
                room.players.push_back(playerOf(player));
            }
        }
    }
    // The list is in ascending actor order whatever order the server used: actors 7, 2, 5 become
    // 2, 5, 7.
    std::sort(room.players.begin(), room.players.end(),
              [](const RoomPlayer& a, const RoomPlayer& b) { return a.actor < b.actor; });
    return event;
}

// Stands in for an exception, so that bad input reaches the game as an ordinary event.
RoomEvent unreadable(std::string message) {
    RoomEvent event;
    event.kind = RoomEventKind::Error;
    event.code = "badServerFrame";
    event.message = std::move(message);
    return event;
}

} // namespace

// A linear search that does not rely on the sorted order. The pointer leads into the room's own
// list, so it must not be kept across a change to that list; null means there is no such actor.
const RoomPlayer* RoomState::player(long long actor) const {
    auto it = std::find_if(players.begin(), players.end(),
                           [actor](const RoomPlayer& player) { return player.actor == actor; });
    return it == players.end() ? nullptr : &*it;
}

RoomEvent decodeServerFrame(std::string_view text) {
    // The last argument turns parse exceptions off; broken text then comes back as a discarded
    // value, which is tested next.
    json frame = json::parse(text, nullptr, false);
    if (frame.is_discarded() || !frame.is_object()) {
        return unreadable("the server sent a frame that is not a JSON object");
    }
    // A missing op, or one that is not text, reads as "" and falls through to the unknown case at
    // the end.
    std::string op = textOf(frame, "op");
    RoomEvent event;
    if (op == "welcome") {
        event.kind = RoomEventKind::Connected;
        event.message = textOf(frame, "server");
    } else if (op == "joined") {
        event = joined(frame);
    } else if (op == "joinRandomFailed") {
        event = failure(RoomEventKind::JoinRandomFailed, frame);
    } else if (op == "createFailed") {
        event = failure(RoomEventKind::CreateFailed, frame);
    } else if (op == "joinFailed") {
        event = failure(RoomEventKind::JoinFailed, frame);
    } else if (op == "error") {
        event = failure(RoomEventKind::Error, frame);
    } else if (op == "left") {
        event.kind = RoomEventKind::Left;
        event.name = textOf(frame, "room");
    } else if (op == "playerJoined" || op == "playerChanged") {
        event.kind = op == "playerJoined" ? RoomEventKind::PlayerJoined
                                          : RoomEventKind::PlayerChanged;
        event.player = playerOf(frame);
    } else if (op == "playerLeft") {
        event.kind = RoomEventKind::PlayerLeft;
        event.player = playerOf(frame);
        event.reason = textOf(frame, "reason");
    } else if (op == "playerDropped" || op == "playerReturned") {
        event.kind = op == "playerDropped" ? RoomEventKind::PlayerDropped
                                           : RoomEventKind::PlayerReturned;
        // Only the actor number is filled in here, not event.player, so the receiver has to look
        // the player up itself.
        event.actor = numberOf(frame, "actor");
    } else if (op == "roomChanged") {
        event.kind = RoomEventKind::RoomChanged;
        // Just these three fields of event.room carry news; name, actors and players keep their
        // defaults, so the event must not replace a stored room as a whole.
        event.room.open = flagOf(frame, "open", true);
        event.room.visible = flagOf(frame, "visible", true);
        event.room.props = objectOf(frame, "props");
    } else if (op == "masterChanged") {
        event.kind = RoomEventKind::MasterChanged;
        event.actor = numberOf(frame, "actor");
    } else if (op == "rpc") {
        event.kind = RoomEventKind::Call;
        // For a call, actor is the sender, taken from "from" and not from "actor".
        event.actor = numberOf(frame, "from");
        event.name = textOf(frame, "name");
        if (auto args = frame.find("args"); args != frame.end() && args->is_array()) {
            event.args = *args;
        }
    } else if (op == "pong") {
        event.kind = RoomEventKind::Pong;
        // Copied as it came, whatever its JSON type.
        if (auto t = frame.find("t"); t != frame.end()) {
            event.t = *t;
        }
    } else {
        return unreadable("the server sent an unknown op \"" + op + "\"");
    }
    return event;
}

// The returned pointers are string literals, so the caller never frees them.
const char* roomEventKindName(RoomEventKind kind) {
    // There is no default case, which lets compilers warn when a new kind has no name here. The
    // return after the switch serves values outside the enumeration.
    switch (kind) {
    case RoomEventKind::Connected: return "connected";
    case RoomEventKind::ConnectFailed: return "connectFailed";
    case RoomEventKind::Disconnected: return "disconnected";
    case RoomEventKind::Reconnecting: return "reconnecting";
    case RoomEventKind::Back: return "back";
    case RoomEventKind::Joined: return "joined";
    case RoomEventKind::JoinRandomFailed: return "joinRandomFailed";
    case RoomEventKind::CreateFailed: return "createFailed";
    case RoomEventKind::JoinFailed: return "joinFailed";
    case RoomEventKind::Left: return "left";
    case RoomEventKind::PlayerJoined: return "playerJoined";
    case RoomEventKind::PlayerLeft: return "playerLeft";
    case RoomEventKind::PlayerDropped: return "playerDropped";
    case RoomEventKind::PlayerReturned: return "playerReturned";
    case RoomEventKind::PlayerChanged: return "playerChanged";
    case RoomEventKind::RoomChanged: return "roomChanged";
    case RoomEventKind::MasterChanged: return "masterChanged";
    case RoomEventKind::Call: return "call";
    case RoomEventKind::Pong: return "pong";
    case RoomEventKind::Error: return "error";
    }
    return "error";
}

} // namespace velmora::rooms
