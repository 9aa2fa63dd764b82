// The requests a client may send, as typed values, and the parser that turns one text
// frame into one of them or into the Problem the server answers with. All shape and
// size rules of the protocol live here; what needs room state (merged property counts,
// the master role, seats) is checked by the room.
#pragma once

#include "rooms/protocol/Limits.h"
#include "rooms/protocol/Problem.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::rooms {

struct RoomSettings {
    std::string name;                   // empty: the server makes a unique one
    int maxPlayers = 16;
    bool open = true;
    bool visible = true;
    nlohmann::json props = nlohmann::json::object();
    std::vector<std::string> lobbyProps; // the properties matchmaking may read
    bool cleanupOnLeave = false;
    // How long a member whose connection ends keeps its place, in seconds; 0: not at
    // all. Already capped by the server's limit when parsed.
    double rejoinSeconds = 0;
};

enum class CallTarget { Others, Master };

namespace request {
struct Hello {
    std::string app;
    std::string version;
    std::string nick;
};
struct SetNick {
    std::string nick;
};
struct JoinRandom {
    nlohmann::json expected = nlohmann::json::object();
    int maxPlayers = 0; // 0: any size
};
struct CreateRoom {
    RoomSettings settings;
};
struct JoinRoom {
    std::string name;
    std::string ticket; // from a redirect: the seat held on this node; empty otherwise
};
struct JoinOrCreate {
    RoomSettings settings;
};
struct RejoinRoom {
    std::string name;
    std::string token; // from the answer to the earlier join
};
struct LeaveRoom {};
struct SetRoom {
    std::optional<bool> open;
    std::optional<bool> visible;
    nlohmann::json props = nlohmann::json::object(); // null values delete keys
};
struct SetProps {
    nlohmann::json props = nlohmann::json::object(); // null values delete keys
};
struct SetMaster {
    long long actor = 0;
};
struct Rpc {
    CallTarget target = CallTarget::Others;
    std::string name;
    nlohmann::json args = nlohmann::json::array();
};
struct Ping {
    nlohmann::json t;
};
} // namespace request

using Request = std::variant<request::Hello, request::SetNick, request::JoinRandom,
                             request::CreateRoom, request::JoinRoom, request::JoinOrCreate,
                             request::LeaveRoom, request::SetRoom, request::SetProps,
                             request::SetMaster, request::Rpc, request::Ping,
                             request::RejoinRoom>;

struct ParsedRequest {
    std::string op; // as sent, when it could be read; echoed in errors
    Result<Request> request;
};

ParsedRequest parseRequest(std::string_view text, const Limits& limits);

// Room names: 1 to limits.maxNameLength characters of letters, digits, '-', '_', '.'.
bool isValidRoomName(std::string_view name, const Limits& limits);

// Property tables as sent: an object of at most maxProperties keys of 1 to
// maxNameLength bytes, each value at most maxPropertyValueBytes written as JSON.
Check checkProperties(const nlohmann::json& props, const Limits& limits, std::string_view field);

// Applies a change to a property table: keys with null values are removed.
void mergeProperties(nlohmann::json& target, const nlohmann::json& change);

// Writes a value as compact JSON without ever throwing.
std::string writeJson(const nlohmann::json& value);

} // namespace velmora::rooms
