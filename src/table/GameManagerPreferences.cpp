// The table's side of the local preferences: the balance with its low-balance bonus, the
// table's counters, and the sound setting with its toggle.
#include "table/GameManager.h"

#include "engine/App.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "profile/Chips.h"

namespace velmora {

// Moves the table's values between the manager's fields and the preference store. Reading the
// chips also applies the low-balance bonus, and only a granted bonus brings up the hint. Saving
// ends in one flush after the values are set. The toggle and the sound save both work from
// mIsSoundEnabled, so that flag has to be changed before either is called.
std::int64_t GameManager::getPlayerChips() {
    engine::Preferences& preferences = app().preferences();
    const TableBonus bonus = applyLowBalanceBonus(storedChips(preferences));
    if (bonus.granted) {
        startHint(bonusHintText(), 5.0);
    }
    // Without a stored picture the index keeps its present value.
    if (preferences.hasKey(Constants::PROFILE_PIC)) {
        mProfileIndex = preferences.getInt(Constants::PROFILE_PIC, 0);
    }
    return bonus.balance;
}

void GameManager::savePlayerPreferences() {
    engine::Preferences& preferences = app().preferences();
    preferences.setInt(Constants::PREFERENCE_TURN, mHand);
    preferences.setInt(Constants::PREFERENCE_NUM_OF_GAMES, mNumOfGames);
    preferences.setInt(Constants::PREF_IS_FIRST_GAME, mIsLaunchGame);
    if (TablePlayer* local = getLocalPlayer()) {
        // The stored text and the shared context get the same balance; with no local seat both
        // keep what they had.
        preferences.setString(Constants::PREF_CURRENCY, chipsToText(local->mChips));
        context().mUserChips = local->mChips;
    }
    preferences.flush(); // a store that cannot be written says so once itself
}

void GameManager::getSoundSettings() {
    // A missing key reads as 1, so sound starts on; a stored value other than 1 means off.
    mIsSoundEnabled = app().preferences().getInt(Constants::PREFERENCE_SOUND, 1) == 1;
    setSoundToggle();
}

void GameManager::onSoundSettingChanged() {
    mIsSoundEnabled = !mIsSoundEnabled;
    setSoundToggle();
    saveSoundPreferences();
}

void GameManager::saveSoundPreferences() {
    engine::Preferences& preferences = app().preferences();
    preferences.setInt(Constants::PREFERENCE_SOUND, mIsSoundEnabled ? 1 : 0);
    preferences.flush();
}

void GameManager::setSoundToggle() {
    engine::SceneObject* toggle = mSoundToggle.get();
    if (toggle == nullptr) {
        return;
    }
    if (engine::SceneObject* on = toggle->find("sound")) {
        on->setActive(mIsSoundEnabled);
    }
    if (engine::SceneObject* off = toggle->find("mute")) {
        off->setActive(!mIsSoundEnabled);
    }
}

} // namespace velmora
