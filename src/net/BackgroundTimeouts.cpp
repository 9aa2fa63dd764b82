/*
 * Decides how long the app may stay in the background and what happens when it comes back too
 * late. The functions keep no state: the caller carries the allowance from the pause to the
 * resume.
 */
#include "net/BackgroundTimeouts.h"

namespace velmora {

// A 30-second timer that has counted 12 leaves 18. One that has overrun gives 1 second instead of
// a negative time.
double backgroundAllowance(double timerDuration, double timerCounted) {
    const double left = timerDuration - timerCounted;
    return left < 0.0 ? 1.0 : left;
}

std::optional<PauseTimeout> backgroundTimeoutOnPause(GameMode gameMode, bool gameBegun,
                                                     bool resultScreenShowing, double allowance) {
    if (gameMode == GameMode::MULTIPLAYER) {
        if (!resultScreenShowing) {
            return PauseTimeout{false, allowance + 5.0};
        }
        // Three seconds are kept back for the result screen's own countdown.
        const double left = allowance - 3.0;
        // An allowance of 10 leaves 7 seconds, while one of 6 leaves 3, which is not enough and
        // gives the flag with no time.
        return left > 3.0 ? PauseTimeout{false, left} : PauseTimeout{true, 0.0};
    }
    // A private table has no real limit until its game has begun.
    if (gameMode == GameMode::PRIVATE_TABLE) {
        return PauseTimeout{false, gameBegun ? allowance + 5.0 : UNLIMITED_BACKGROUND_TIMEOUT};
    }
    return std::nullopt;
}

std::optional<ResumeOutcome> outcomeOnResume(GameMode gameMode, bool gameBegun, bool gameFinished,
                                             bool resultScreenShowing, double awaySeconds,
                                             double allowance) {
    // Being away for exactly the allowance already counts as too long.
    if (awaySeconds < allowance) {
        return std::nullopt;
    }
    if (gameMode == GameMode::PRIVATE_TABLE && gameBegun) {
        return gameFinished ? ResumeOutcome{PRIVATE_CANNOT_CONNECT_TEXT, true}
                            : ResumeOutcome{PRIVATE_HAND_DROPPED_TEXT, false};
    }
    // With the result screen showing, a multiplayer game has no outcome here, however long the
    // absence; nor has a private table before its game begins.
    if (gameMode == GameMode::MULTIPLAYER && !resultScreenShowing) {
        return ResumeOutcome{gameFinished ? CONNECTION_LOST_AFTER_GAME_TEXT : LEFT_TABLE_TEXT, true};
    }
    return std::nullopt;
}

} // namespace velmora
