// What the game keeps class-wide, one part per kind of content: the game set-up the title
// scene hands to the table, the balance and picture shared between the scenes, the
// connectivity flags, and the class-wide events and settings that connect the table's
// widgets to it. One of each per running app (kept in the app's context storage), so
// several apps in one process never share any of it. Nothing here points at the table:
// the table registers itself with GameManager::instance, widgets get it from the scene.
#pragma once

#include "engine/SceneObject.h"
#include "engine/Signal.h"
#include "profile/Constants.h"
#include "core/GameMode.h"

#include <cstdint>
#include <string>

namespace velmora {

// Written by the title scene before it loads the table; survives scene loads.
struct GameSetup {
    GameMode mGameMode = GameMode::OFFLINE;
    int mTotalPlayers = 4;    // seats still counted in the current game
    int mStartingLineup = 4;  // seats chosen for the table
    bool IS_GUEST = true;     // play against the computer rather than at an online table
    std::string roomName;
    // The last game's result, as the table announced it.
    int mRoundWinnings = 0;
    int mRoundWinner = 0;
};

// Shared between the title scene and the table.
struct SharedBalance {
    std::int64_t mUserChips = 0;       // the balance the table saved last; 0 before any game
    std::string mLocalPlayerSprite;    // sprite id of the local player's picture
    int mAppOpenCount = -1;            // launch counter, -1 until the first title start read it
};

// The device's own report and the title scene's probe.
struct Connectivity {
    bool mDeviceReachable = false;
    bool isProbeReachable = false;
    bool isNetworkReachable() const { return mDeviceReachable || isProbeReachable; }
};

// Class-wide events and settings of the table's widgets. The card notifications carry the
// card's scene object; the timer's time-out carries the id of the player whose ring filled.
struct TableSignals {
    // Shared by all cards: whether taps and selection changes have any effect.
    bool mCardsSelectable = false;
    // Nominal turn length of every turn timer, in seconds.
    float mTimerWaitTime = 30.0f;

    engine::Signal<engine::SceneObject&> onCardDealAnimComplete;
    engine::Signal<engine::SceneObject&> onOpponentCardComplete;
    engine::Signal<engine::SceneObject&> onRotationComplete;
    engine::Signal<int> onTimeOut;
};

// All four parts, for the code that reaches them through the app's context.
struct GameContext : GameSetup, SharedBalance, Connectivity, TableSignals {};

} // namespace velmora
