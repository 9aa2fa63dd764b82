// How long the room service keeps an online table's connection while the app is in the
// background, and what the table shows when the app comes back too late. Pure functions
// of the table's state, so the table's pause handling only applies the answer.
#pragma once

#include "net/OnlineDialogTexts.h"
#include "core/GameMode.h"

#include <optional>

namespace velmora {

// Once a random table is seated, once any online deal is complete and at every next
// game in the same room.
inline constexpr double SEATED_BACKGROUND_TIMEOUT = 30.0;
// While a private table is being set up: no limit.
inline constexpr double UNLIMITED_BACKGROUND_TIMEOUT = -1.0;
// What the table allows after a game has finished.
inline constexpr double FINISHED_GAME_BACKGROUND_ALLOWANCE = 20.0;

// The seconds the local turn timer has left (its full time less what it has counted);
// a timer that ran over still allows 1 s.
double backgroundAllowance(double timerDuration, double timerCounted);

struct PauseTimeout {
    bool disconnectNow = false;
    double seconds = 0.0; // the service's background timeout, when not disconnecting
};

// The background timeout to set when the app goes to the background with `allowance`
// seconds allowed (mBgTimeOut); nothing for the modes without a connection.
std::optional<PauseTimeout> backgroundTimeoutOnPause(GameMode gameMode, bool gameBegun,
                                                     bool resultScreenShowing, double allowance);

struct ResumeOutcome {
    InfoText text;
    bool disconnect = true; // false: only leave the room (a private table's dropped hand)
};

// What the table shows on coming back after `awaySeconds`, or nothing. `allowance` is
// mBgTimeOut as the pause left it (the table raises it to 20 s once the game finished).
std::optional<ResumeOutcome> outcomeOnResume(GameMode gameMode, bool gameBegun, bool gameFinished,
                                             bool resultScreenShowing, double awaySeconds,
                                             double allowance);

} // namespace velmora
