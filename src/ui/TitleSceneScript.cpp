// The title scene's start, its buttons and its back key.
#include "ui/TitleSceneScript.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/Chips.h"
#include "profile/GameContext.h"
#include "ui/ConnectivityProbe.h"

namespace velmora {

GameContext& TitleSceneScript::context() const { return app().context<GameContext>(); }

AdHelper& TitleSceneScript::ads() const { return AdHelper::of(app()); }

// Connects the four ad events first, then catches up with what happened before the scene was
// enabled: a video already loaded and a balance left in the shared context.
void TitleSceneScript::onEnable() {
    AdHelper& manager = ads();
    mAdEvents.push_back(manager.onRewardAdLoadedEvent.connect([this](bool success) { onRewardAdLoaded(success); }));
    mAdEvents.push_back(manager.onRewardAdClosed.connect([this](int rewarded) { onRewardAdClosed(rewarded); }));
    mAdEvents.push_back(manager.onInterstitialClosed.connect([this] { onInterstitialClosed(); }));
    mAdEvents.push_back(manager.onAppOpenAdLoaded.connect([this](const AppOpenAd& ad) { showAdOnLaunch(ad); }));
    // The video may have loaded before the connection above was made, so its ready state is
    // applied directly instead of waiting for the event.
    if (manager.rewardVideoReady()) {
        onRewardAdLoaded(true);
    }
    // Zero counts as "no balance handed over"; start() then reads the stored one.
    if (context().mUserChips != 0) {
        mChips = context().mUserChips;
        showChips();
    }
}

// The callbacks capture this, so none may stay connected once the component is disabled.
void TitleSceneScript::onDisable() { mAdEvents.clear(); }

void TitleSceneScript::start() {
    // The pointer input has a single pointer already, so there is no multi-touch to turn off.
    if (auto* probe = object().getComponent<ConnectivityProbe>()) {
        probe->startProbe();
    }
    GameContext& shared = context();
    // -1 means the launch counter has not been read yet. getPlayerPrefs must run first, because
    // saveAppLaunchAdPrefs stores one more than the count it loaded: a stored 6 stays 6 in the
    // context and becomes 7 in the preferences.
    if (shared.mAppOpenCount == -1) {
        getPlayerPrefs();
        saveAppLaunchAdPrefs();
    } else {
        // A later start of this launch (back from a game): the balance came from the table
        // (onEnable); the picture is the one chosen earlier in the launch.
        if (shared.mUserChips == 0) {
            mChips = storedChips(app().preferences());
            showChips();
        }
        // The context keeps the sprite id, not its position, so the list is searched to restore
        // the index too. Without a match the picture and index stay as they are.
        for (std::size_t i = 0; i < mProfilePics.size(); ++i) {
            if (mProfilePics[i] == shared.mLocalPlayerSprite) {
                showPicture(static_cast<int>(i));
            }
        }
    }
    updateLocalPlayerInfo();
    ads().ShowBanner();
}

void TitleSceneScript::setDimmed(bool dimmed) {
    if (engine::SceneObject* background = mDialogBG.get()) {
        background->setActive(dimmed);
    }
}

void TitleSceneScript::dimAndShow(Dialog* dialog) {
    setDimmed(true);
    if (dialog != nullptr) {
        dialog->show();
    }
}

void TitleSceneScript::undimAndClose(Dialog* dialog) {
    setDimmed(false);
    if (dialog != nullptr) {
        dialog->close();
    }
}

// Keeps the dim layer up for another 0.25 seconds while the quit dialog hides.
void TitleSceneScript::undimLater() {
    invoke("undim", [this] { setDimmed(false); }, UNDIM_DELAY);
}

void TitleSceneScript::showInfoDialog() {
    // Its title and message for the missing network are set in the scene.
    dimAndShow(mResultDialog.get());
}

// The mode is set before the dialog opens because onPlayersChosen reads it to decide whether the
// network matters.
void TitleSceneScript::onPlayAsGuest() {
    GameContext& shared = context();
    shared.IS_GUEST = true;
    shared.mGameMode = GameMode::OFFLINE;
    dimAndShow(mChoosePlayerDialog.get());
}

// The context changes only after the network check, so a refused choice leaves the earlier mode
// and guest flag as they were.
bool TitleSceneScript::chooseOnlineMode(GameMode mode) {
    GameContext& shared = context();
    if (!shared.isNetworkReachable()) {
        showInfoDialog();
        return false;
    }
    shared.IS_GUEST = false;
    shared.mGameMode = mode;
    return true;
}

void TitleSceneScript::onPlayMultiplayer() {
    if (chooseOnlineMode(GameMode::MULTIPLAYER)) {
        dimAndShow(mChoosePlayerDialog.get());
    }
}

// The network is asked again here because it can drop while the player is choosing a seat count.
void TitleSceneScript::onPlayersChosen(int players) {
    GameContext& shared = context();
    shared.mTotalPlayers = players;
    shared.mStartingLineup = players;
    // A game against the computer needs no network; only the online tables do.
    if (shared.mGameMode == GameMode::OFFLINE || shared.isNetworkReachable()) {
        app().loadScene(GAME_SCENE);
    } else {
        showInfoDialog();
    }
}

void TitleSceneScript::onPlayWithFriends() {
    if (chooseOnlineMode(GameMode::PRIVATE_TABLE)) {
        app().loadScene(GAME_SCENE);
    }
}

// Does not go through dimAndShow because the picker's show takes the index of the current picture.
void TitleSceneScript::showProfilePickerDialog() {
    setDimmed(true);
    if (ProfilePickerDialog* picker = mProfilePicker.get()) {
        picker->show(mProfileIndex);
    }
}

void TitleSceneScript::onProfilePictureSelected(int index) {
    // showPicture indexes the list without a check of its own, so a bad index has to stop here.
    // The negative test comes first because the cast would turn -1 into a huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= mProfilePics.size()) {
        app().log().warn("title: no picture {}", index);
        return;
    }
    // Sets mProfileIndex, which saveProfilePic writes below, so it has to come before the save.
    showPicture(index);
    if (ProfilePickerDialog* picker = mProfilePicker.get()) {
        picker->selectPic(index);
    }
    saveProfilePic();
}

void TitleSceneScript::hideProfilePicker() { undimAndClose(mProfilePicker.get()); }

void TitleSceneScript::hideChoosePlayersDialog() { undimAndClose(mChoosePlayerDialog.get()); }

void TitleSceneScript::onRewardBtnClick() {
    setDimmed(true);
    if (ConfirmDialog* dialog = mConfirmationDialog.get()) {
        dialog->show(REWARD_TITLE, REWARD_MESSAGE);
    }
}

void TitleSceneScript::onWatchVideo() {
    hideConfirmDialog();
    showReward();
}

void TitleSceneScript::hideConfirmDialog() { undimAndClose(mConfirmationDialog.get()); }

void TitleSceneScript::onInfoDialogOK() { undimAndClose(mResultDialog.get()); }

// Closes the question just as a "no" does, then quits after 0.3 seconds, slightly longer than the
// 0.25 of undimLater, so the layer is gone before the app ends.
void TitleSceneScript::onQuit() {
    onDontQuit();
    invoke("quit", [this] { app().quit(); }, QUIT_DELAY);
}

void TitleSceneScript::onDontQuit() {
    if (QuitDialog* dialog = mQuitDialog.get()) {
        dialog->hide();
    }
    undimLater();
}

// One press does one thing: close a dialog, wait for an interstitial, or ask about quitting. The
// later steps are reached only with none of the five dialogs showing.
void TitleSceneScript::onBack() {
    // The top-most dialog first, in this fixed order.
    Dialog* const open[] = {mProfilePicker.get(), mResultDialog.get(), mConfirmationDialog.get(),
                            mChoosePlayerDialog.get(), mQuitDialog.get()};
    for (Dialog* dialog : open) {
        if (dialog != nullptr && dialog->isShowing) {
            undimAndClose(dialog);
            return;
        }
    }
    if (isInvoking("interstitial")) {
        return; // an interstitial is about to show; the quit question follows it
    }
    if (ads().goodTimeToShowInterstitial()) {
        // The quit question follows when the interstitial closes (onInterstitialClosed).
        showProgress(LOADING_AD);
        // The isInvoking check above looks for this name, so a second press during the wait does
        // not queue another ad.
        invoke("interstitial", [this] {
            // The panel never stays up: without an ad the quit question comes at once.
            if (!ads().interstitialAdReady() || !ads().ShowInterstitial()) {
                onInterstitialClosed();
            }
        }, AD_DELAY);
        return;
    }
    dimAndShow(mQuitDialog.get());
    savePlayerPrefs();
}

// The button follows the result of each load, and startWiggle ignores the call while a wiggle is
// already running.
void TitleSceneScript::onRewardAdLoaded(bool success) {
    if (engine::SceneObject* button = mRewardsButton.get()) {
        button->setActive(success);
    }
    if (success) {
        startWiggle();
    }
}

void TitleSceneScript::showReward() {
    // The callback is empty because the coins are paid in onRewardAdClosed, through the event
    // connected in onEnable.
    ads().ShowRewardVideo([](bool) {});
    if (engine::SceneObject* button = mRewardsButton.get()) {
        button->setActive(false);
    }
}

// Both ends of the wait in onBack meet here: the closing event of an ad that was shown, and the
// delayed call that could not show one.
void TitleSceneScript::onInterstitialClosed() {
    hideProgress();
    dimAndShow(mQuitDialog.get());
}

void TitleSceneScript::showAdOnLaunch(const AppOpenAd& ad) {
    if (!ads().goodTimeToShowAppOpenAd()) {
        return;
    }
    showProgress(LOADING_AD);
    // The ad is captured by value because the callback runs a second later, when the reference
    // passed in may no longer be valid.
    invoke("launchAd", [this, ad] {
        ads().showAppOpenAd(ad);
        hideProgress();
    }, AD_DELAY);
}

} // namespace velmora
