// The table's dialogs: finding them on the controller's object, the back key's rules,
// the info dialog of a wrong show, and leaving the table.
#include "table/GameManager.h"

#include "ads/AdHelper.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "table/SceneSwitches.h"
#include "table/TraceWriter.h"
#include "ui/QuitDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"

namespace velmora {

void GameManager::lookupDialogs() {
    mDialogs = TableDialogs::lookup(object());
    mQuitDialog = mDialogs.mQuitDialog;
    mInfoDialog = mDialogs.mInfoDialog;
    mResultScreen = mDialogs.mResultScreen;
}

void GameManager::onBack() {
    // Closing the quit question leaves the result screen as it was: it holds the only way
    // on to the next game, so the back key does not take it away.
    TableDialogs dialogs = mDialogs;
    dialogs.mResultScreen = {};
    if (QuitDialog* quit = mQuitDialog.get(); quit != nullptr && !quit->isShowing) {
        raiseAboveTable(*quit); // over the result screen too, should the question open
    }
    onTableBackKey(dialogs, *this);
}

void GameManager::raiseAboveTable(Dialog& dialog) {
    // The dim layer, then the panel, over everything (the result screen included), so a
    // tap reaches the dialog's buttons.
    if (engine::SceneObject* dim = mDialogBG.get()) {
        dim->setAsLastSibling();
    }
    if (engine::SceneObject* panel = dialog.mDialog.get()) {
        panel->setAsLastSibling();
    }
}

void GameManager::showInfoDialog(const std::string& title, const std::string& message) {
    if (mTrace != nullptr) {
        mTrace->write("dialog", TraceWriter::Fields{{"title", title}, {"message", message}});
    }
    if (ResultDialog* info = mInfoDialog.get()) {
        raiseAboveTable(*info);
        info->offerChoice(false); // only onConnectionFailed offers the second choice
        info->show(title, message);
    }
}

void GameManager::quitApp() {
    savePlayerPreferences();
    leaveOnlineTable();
    if (isInvoking("showInterstitialAd") || mQuittingGame) {
        return; // on the way to the title already
    }
    mIsLaunchGame = 0;
    resetAndDestroyAll();
    mQuittingGame = true;
    if (AdHelper::of(app()).goodTimeToShowInterstitial()) {
        showInterstitial(); // the title scene follows when it closes
        return;
    }
    resetAndDestroyAll();
    invoke("quitToTitle", [this] { loadTitleScene(); }, 0.25);
}

void GameManager::loadTitleScene() {
    if (app().scenes().hasScene("TitleScene")) {
        app().loadScene("TitleScene");
    } else {
        app().log().warn("no title scene to return to");
    }
}

void GameManager::onHideInfoDialog() {
    if (ResultDialog* info = mInfoDialog.get()) {
        info->hide();
    }
    if (mJoinAgainAfterError) {
        // A mistyped code is typed again, not the whole way from the title.
        mJoinAgainAfterError = false;
        onJoinRoom();
        return;
    }
    setActive(mDialogBG, false);
    savePlayerPreferences();
    invoke("quitToTitle", [this] { loadTitleScene(); }, 0.5);
}

} // namespace velmora
