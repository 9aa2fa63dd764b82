// How the table reaches the room service: the settings that name the service and the
// game version, the room and player properties of online tables, and the name of a new
// random room.
#pragma once

#include "rooms/client/ServiceAddress.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* ROOMS_ADDRESS_KEY = "rooms.address";
inline constexpr const char* DEFAULT_ROOMS_ADDRESS = "ws://127.0.0.1:7070/v1";
inline constexpr const char* GAME_VERSION_KEY = "game.version";
inline constexpr const char* DEFAULT_GAME_VERSION = "v6.0";
// The version a testing connection uses instead, so it never meets real tables.
inline constexpr const char* TESTING_GAME_VERSION = "v7.0";

// Room property: the seats wanted (2, 3 or 4); random matchmaking only joins rooms with
// the same value.
inline constexpr const char* SEATS_ROOM_PROPERTY = "RUMMY";
// Player property: why this player is leaving ("wrongshow", "drop", "switchtoai",
// "gameover", "rematchRejected").
inline constexpr const char* REASON_PROPERTY = "reason";
inline constexpr const char* RANDOM_ROOM_PREFIX = "CBRoom";
// Seconds a person whose connection dropped keeps their seat at the table (the computer
// plays it meanwhile); the room service may allow less.
inline constexpr double REJOIN_SECONDS = 60.0;

// A private table's code, which is also its room's name: 1000 to 9999.
inline constexpr int LOWEST_ROOM_CODE = 1000;
inline constexpr int HIGHEST_ROOM_CODE = 9999;

// Whether a code typed by the player can name a private table at all.
bool isRoomCode(std::string_view code);

// The setting's address: "ws://host[:port][/path]", or "wss://..." for a service behind
// TLS; nothing for anything else.
using RoomAddress = rooms::ServiceAddress;
inline std::optional<RoomAddress> parseRoomAddress(std::string_view text) { return rooms::parseServiceAddress(text); }

// "CBRoom" followed by the time as a file-time number: 100-nanosecond intervals since
// 1 January 1601 UTC, in decimal.
std::string randomRoomName(std::chrono::system_clock::time_point now);

} // namespace velmora
