// The title's side of the player's preferences: the balance (with the refill at the first
// start of a launch and the bonus before a reward), the chosen picture, the launch
// counter, the reward's payment, and the profile panel that shows them.
#include "ui/TitleSceneScript.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/Chips.h"
#include "profile/Counters.h"
#include "profile/GameContext.h"
#include "ui/ResultRows.h"

namespace velmora {

namespace {

void setLabel(engine::SceneObject* line, std::string text) {
    if (line == nullptr) {
        return;
    }
    if (auto* label = line->getComponent<engine::TextLabel>()) {
        label->mText = std::move(text);
    }
}

} // namespace

std::string profileName(std::string_view name) {
    // The same cut as the result screen's rows.
    static_assert(TitleSceneScript::THRESHOLD == NAME_LIMIT);
    return name.empty() ? std::string(TitleSceneScript::NO_NAME) : shortenName(name);
}

void TitleSceneScript::showChips() {
    const std::string amount = chipsToText(mChips);
    if (engine::TextLabel* label = mCoinText.get()) {
        label->mText = std::string("$").append(amount);
    }
    // The profile panel's score line too, so the two never show different balances.
    if (engine::SceneObject* panel = mLocalPlayerProfile.get()) {
        setLabel(panel->find("scorebg/score"), std::string("$ ").append(amount));
    }
}

void TitleSceneScript::showPicture(int index) {
    mProfileIndex = index;
    const std::string& sprite = mProfilePics[static_cast<std::size_t>(index)];
    if (engine::Image* picture = mProfilePic.get()) {
        picture->mSprite = sprite;
    }
    context().mLocalPlayerSprite = sprite;
}

void TitleSceneScript::updateLocalPlayerInfo() {
    hideProgress();
    engine::SceneObject* panel = mLocalPlayerProfile.get();
    if (panel == nullptr) {
        return;
    }
    setLabel(panel->find("namebg/name"), profileName(mPlayerName));
    showChips();
    panel->setActive(true);
}

void TitleSceneScript::getPlayerPrefs() {
    engine::Preferences& store = app().preferences();
    mChips = applyTitleRefill(storedChips(store));
    showChips();
    savePlayerPrefs();

    int index = store.getInt(Constants::PROFILE_PIC, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= mProfilePics.size()) {
        app().log().warn("title: stored picture {} is not in the list; using the first", index);
        index = 0;
    }
    if (!mProfilePics.empty()) {
        showPicture(index);
    }

    if (store.hasKey(Constants::APP_OPEN_AD)) {
        context().mAppOpenCount = store.getInt(Constants::APP_OPEN_AD, 0);
    }
}

void TitleSceneScript::saveAppLaunchAdPrefs() {
    GameContext& shared = context();
    engine::Preferences& store = app().preferences();
    store.setInt(Constants::APP_OPEN_AD, countOneMore(shared.mAppOpenCount));
    store.flush();
    // On a fresh install the key was missing, so the counter stays -1 and this launch's
    // next title start reads the 0 just written and writes 1.
}

std::int64_t TitleSceneScript::getPlayerChips() {
    const TableBonus bonus = applyLowBalanceBonus(storedChips(app().preferences()));
    if (bonus.granted) {
        showHint(bonusHintText(), BONUS_HINT_SECONDS);
    }
    return bonus.balance;
}

void TitleSceneScript::savePlayerPrefs() {
    engine::Preferences& store = app().preferences();
    store.setString(Constants::PREF_CURRENCY, chipsToText(mChips));
    store.flush();
}

void TitleSceneScript::saveProfilePic() {
    engine::Preferences& store = app().preferences();
    store.setInt(Constants::PROFILE_PIC, mProfileIndex);
    store.flush();
}

void TitleSceneScript::onRewardAdClosed(int rewarded) {
    if (rewarded != 1) {
        return; // closed before the end: nothing earned
    }
    mRewarded = true;
    mChips = addChips(getPlayerChips(), Constants::REWARD_CHIPS);
    showHint(REWARDED_HINT, REWARDED_HINT_SECONDS);
    showChips();
    savePlayerPrefs();
    mRewarded = false;
}

} // namespace velmora
