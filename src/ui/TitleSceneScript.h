// The title scene's controller: the player's picture and balance, the picture picker, the
// rewarded video, and the three ways into a game (against the computer, at an online table,
// at a private table with friends). It hands the chosen mode and seat count to the game
// scene through the app's GameContext, watches connectivity, paces the launch ad and asks
// before quitting.
//
// Split by concern: TitleSceneScript.cpp (start, the buttons, the back key),
// TitleSceneScriptPrefs.cpp (balance, picture, launch counter, reward payment) and
// TitleSceneScriptEffects.cpp (hint line, progress panel, the reward button's wiggle).
#pragma once

#include "ads/AdHelper.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/PointerHandlers.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "engine/TextLabel.h"
#include "core/GameMode.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/ConfirmDialog.h"
#include "ui/ProfilePickerDialog.h"
#include "ui/QuitDialog.h"
#include "ui/ResultDialog.h"
#include "ui/Toast.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct GameContext;

class TitleSceneScript : public engine::Component, public engine::BackKeyHandler {
public:
    static constexpr const char* GAME_SCENE = "GameScene4P";
    static constexpr int THRESHOLD = 15; // longest name shown whole
    static constexpr const char* NO_NAME = "YOU";
    static constexpr const char* LOADING_AD = "Loading Ad...";
    static constexpr const char* REWARD_TITLE = "REWARD COINS";
    static constexpr const char* REWARD_MESSAGE = "Watch the video to get 500 coins";
    static constexpr const char* REWARDED_HINT = "You have been rewarded 500 coins";
    static constexpr double REWARDED_HINT_SECONDS = 3.0;
    static constexpr double BONUS_HINT_SECONDS = 5.0;
    static constexpr double HINT_LINGER_SECONDS = 0.5;
    static constexpr double UNDIM_DELAY = 0.25;
    static constexpr double QUIT_DELAY = 0.3;
    static constexpr double AD_DELAY = 1.0;       // "Loading Ad..." before an ad shows
    static constexpr double SPIN_SECONDS = 2.5;   // one turn of the progress spinner
    static constexpr double WIGGLE_PAUSE = 0.7;   // after the wiggle, before the next one
    static constexpr double WIGGLE_LEAD = 0.3;    // before each wiggle

    // ---- Scene references and state --------------------------------------------------
    std::int64_t mChips = 0;
    engine::Handle<engine::TextLabel> mCoinText;
    std::vector<std::string> mProfilePics; // sprite ids of the built-in pictures
    engine::Handle<engine::Image> mProfilePic;
    int mProfileIndex = 0;
    engine::ObjectHandle mLocalPlayerProfile;
    std::string mPlayerName; // the title has none, so the panel shows "YOU"
    engine::ObjectHandle mRewardsButton;
    engine::ObjectHandle mVideoImage;
    bool mRewarded = false;
    engine::ObjectHandle mProgressDlg;
    engine::ObjectHandle mProgressBar;
    engine::Handle<Toast> mHintToast;
    engine::ObjectHandle mDialogBG;
    engine::Handle<ResultDialog> mResultDialog;
    engine::Handle<ConfirmDialog> mConfirmationDialog;
    engine::Handle<ProfilePickerDialog> mProfilePicker;
    engine::Handle<ChoosePlayersDialog> mChoosePlayerDialog;
    engine::Handle<QuitDialog> mQuitDialog;

    // ---- Controls ----------------------------------------------------------------------
    void onPlayAsGuest();
    void onPlayMultiplayer();
    void onPlayersChosen(int players);
    void onPlayWithFriends();
    void showProfilePickerDialog();
    void onProfilePictureSelected(int index);
    void hideProfilePicker();
    void hideChoosePlayersDialog();
    void onRewardBtnClick();
    void onWatchVideo();
    void hideConfirmDialog();
    void onInfoDialogOK();
    void onQuit();
    void onDontQuit();
    void onBack();
    void onBackKey() override { onBack(); }

    // ---- Advertising -------------------------------------------------------------------
    void onRewardAdLoaded(bool success);
    void showReward();
    void onRewardAdClosed(int rewarded);
    void onInterstitialClosed();
    void showAdOnLaunch(const AppOpenAd& ad);

    // ---- Preferences and the profile panel (TitleSceneScriptPrefs.cpp) -----------------
    void updateLocalPlayerInfo();
    void getPlayerPrefs();
    void saveAppLaunchAdPrefs();
    std::int64_t getPlayerChips();
    void savePlayerPrefs();
    void saveProfilePic();
    // "$" and the balance on the coin label.
    void showChips();

    // ---- Effects (TitleSceneScriptEffects.cpp) -----------------------------------------
    void showHint(std::string_view text, double seconds);
    void showProgress(std::string_view message);
    void hideProgress();
    void startWiggle();
    bool wiggling() const { return mWiggling; }

protected:
    void onEnable() override;
    void start() override;
    void onDisable() override;

private:
    GameContext& context() const;
    AdHelper& ads() const;
    void setDimmed(bool dimmed);
    void showInfoDialog();
    // An online mode is chosen only with the network reachable; else the info dialog says so.
    bool chooseOnlineMode(GameMode mode);
    void dimAndShow(Dialog* dialog);
    void undimAndClose(Dialog* dialog);
    void undimLater();
    void showPicture(int index);
    void wiggleFrom(std::size_t step, double lead);
    engine::Routine hintRoutine(std::string text, double seconds);

    std::vector<engine::Subscription> mAdEvents;
    engine::RoutineHandle mHint;
    bool mWiggling = false;
};

// The name line: a name longer than THRESHOLD shows its first 14 characters and "...";
// no name shows "YOU".
std::string profileName(std::string_view name);

} // namespace velmora
