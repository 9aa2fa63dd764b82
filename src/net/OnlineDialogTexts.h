// The info dialogs an online table shows when its connection fails or the app stayed in
// the background too long: title and message, exactly as the player reads them.
#pragma once

namespace velmora {

struct InfoText {
    const char* title;
    const char* message;
    // The dialog offers a game against the computer beside OK (nothing online can go on).
    bool offerComputerGame = false;
};

// The room service could not be reached at all, before any table: the device's network may
// well be fine (the connectivity probe answered), so the game service is named.
inline constexpr InfoText SERVICE_UNREACHABLE_TEXT{
    "Cannot Connect", "The game service cannot be reached. You can play against the computer instead.", true};

// Connecting failed, or an established connection failed.
inline constexpr InfoText CONNECTION_FAILED_TEXT{"No Network",
                                                 "Connection lost. Multiplayer game cannot continue"};
// The service disconnected the client without the player asking for it.
inline constexpr InfoText DISCONNECTED_TEXT{"No Network", "Connection lost. Game cannot be continued"};

// Back from the background after longer than the table allowed.
inline constexpr InfoText LEFT_TABLE_TEXT{"Left Table", "You left table"};
inline constexpr InfoText CONNECTION_LOST_AFTER_GAME_TEXT{"Connection lost",
                                                          "Connection lost. Game cannot be continued"};
inline constexpr InfoText PRIVATE_HAND_DROPPED_TEXT{"Left Table",
                                                    "Your hand was dropped because you left table"};
inline constexpr InfoText PRIVATE_CANNOT_CONNECT_TEXT{"Cannot Connect",
                                                      "Cannot connect to private table. Try again."};

} // namespace velmora
