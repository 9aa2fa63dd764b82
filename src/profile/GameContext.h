// What the game keeps class-wide: the game set-up the title scene hands to the table, the
// single table controller, the balance shared between the scenes, the connectivity flags
// and the class-wide events that connect widgets to the table. One per running app (kept in
// the app's context storage), so several apps in one process never share any of it.
#pragma once

#include "engine/SceneObject.h"
#include "engine/Signal.h"
#include "profile/Constants.h"

#include <cstdint>
#include <string>

namespace velmora {

class GameManager;

struct GameContext {
    // Game set-up, written by the title scene before it loads the table; survives scene loads.
    int mGameMode = Constants::OFFLINE;
    int mTotalPlayers = 4;    // seats still counted in the current game
    int mStartingLineup = 4;  // seats chosen for the table
    bool IS_GUEST = true;     // play against the computer rather than at an online table

    // The table of the running game scene; null outside it.
    GameManager* mInstance = nullptr;
    int mRoundWinnings = 0;
    int mRoundWinner = 0;
    std::string roomName;

    // Shared between the title scene and the table.
    std::int64_t mUserChips = 0;       // the balance the table saved last; 0 before any game
    std::string mLocalPlayerSprite;    // sprite id of the local player's picture
    int mAppOpenCount = -1;            // launch counter, -1 until the first title start read it

    // Connectivity: the device's own report and the title scene's probe.
    bool mDeviceReachable = false;
    bool isProbeReachable = false;
    bool isNetworkReachable() const { return mDeviceReachable || isProbeReachable; }

    // Shared by all cards: whether taps and selection changes have any effect.
    bool mCardsSelectable = false;
    // Nominal turn length of every turn timer, in seconds.
    float mTimerWaitTime = 30.0f;

    // Class-wide events. The card notifications carry the card's scene object; the timer's
    // time-out carries the id of the player whose ring filled up.
    engine::Signal<engine::SceneObject&> onCardDealAnimComplete;
    engine::Signal<engine::SceneObject&> onOpponentCardComplete;
    engine::Signal<engine::SceneObject&> onRotationComplete;
    engine::Signal<int> onTimeOut;
};

} // namespace velmora
