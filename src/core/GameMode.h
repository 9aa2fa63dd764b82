// How the table is filled and who is authoritative; the values are the ones stored and
// sent as plain integers.
#pragma once

namespace velmora {

enum class GameMode : int {
    OFFLINE = 0,          // the local player against computer seats
    MULTIPLAYER = 1,      // a random online table
    FAKE_MULTIPLAYER = 2, // computer seats under other users' profiles, shown as online
    PRIVATE_TABLE = 3,    // an online table joined by room code
};

// The modes whose moves are reported to, and arrive from, other clients.
inline bool isNetworked(GameMode mode) {
    return mode == GameMode::MULTIPLAYER || mode == GameMode::PRIVATE_TABLE;
}

} // namespace velmora
