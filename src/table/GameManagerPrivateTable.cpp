// Private tables: the first question (create or join), the seat-count chooser, joining by
// code, the creator's code and its invitation, the failures of a private table, and the
// rematch request and its answers.
#include "table/GameManager.h"
#include "table/TableTexts.h"
#include "table/TraceWriter.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "net/NetManager.h"
#include "table/SceneSwitches.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ShareRoomCodeDialog.h"
#include "ui/ShareSheet.h"

namespace velmora {

namespace {

// Both link keys are read by shareText with an empty default, so a key missing from the settings
// simply drops that store's line.
constexpr const char* ANDROID_LINK_KEY = "share.androidLink";
constexpr const char* IOS_LINK_KEY = "share.iosLink";
constexpr const char* REMATCH_REJECTED = "rematchRejected";

} // namespace

// The seats have to exist before they can be hidden, so createPlayers comes first. The choice
// dialog is opened last, over a table that is already prepared.
void GameManager::startPrivateTable() {
    createPlayers();
    // Nobody is seated yet: the seats would show as empty pictures and name plates behind
    // the dialogs. They show again once the table is seated.
    hidePlayers();
    mRematch = false;
    createDeck();
    showPrivateTableChoice();
}

void GameManager::showPrivateTableChoice() {
    setActive(mDialogBG, true);
    if (PrivateTableDialog* dialog = mDialogs.mPrivateTableDialog.get()) {
        raiseAboveTable(*dialog);
        dialog->show();
    } else {
        app().log().warn("private table: the scene has no private-table dialog");
    }
}

// Either the seat-count chooser or the join dialog may be the one in front, so both are checked
// and only one that is showing is hidden. The dim layer is left alone here because
// showPrivateTableChoice switches it on anyway.
void GameManager::backToPrivateTableChoice() {
    if (ChoosePlayersDialog* chooser = mDialogs.mChoosePlayerDialog.get(); chooser != nullptr && chooser->isShowing) {
        chooser->hide();
    }
    if (JoinRoomDialog* join = mDialogs.mJoinRoomDialog.get(); join != nullptr && join->isShowing) {
        join->hide();
    }
    showPrivateTableChoice();
}

void GameManager::onChooseCreate() {
    setActive(mDialogBG, true);
    if (ChoosePlayersDialog* dialog = mDialogs.mChoosePlayerDialog.get()) {
        raiseAboveTable(*dialog);
        dialog->show();
    }
}

void GameManager::onJoinRoom() {
    setActive(mDialogBG, true);
    if (JoinRoomDialog* dialog = mDialogs.mJoinRoomDialog.get()) {
        raiseAboveTable(*dialog);
        dialog->show();
    }
}

// The chosen count goes into both the starting line-up and the total before any connection is
// made: choosing 4 sets both to 4. The counts are stored and the chooser is closed even when there
// is no network.
void GameManager::onPlayersChosen(int players) {
    GameContext& shared = context();
    shared.mStartingLineup = players;
    shared.mTotalPlayers = players;
    if (ChoosePlayersDialog* dialog = mDialogs.mChoosePlayerDialog.get()) {
        dialog->hide();
    }
    if (!shared.isNetworkReachable()) {
        // The dim layer stays; the back key leads on to the quit question.
        app().log().info("private table: no network, no table created");
        return;
    }
    onCreateRoom();
}

void GameManager::onCreateRoom() {
    hidePlayers();
    showProgress(TableTexts::CREATING_PRIVATE_TABLE, true);
    NetManager& net = network();
    // Creating and joining both go through initNetwork(false), and what differs is the room code
    // set beforehand. A code left over from an earlier join must be cleared before the call.
    net.mRoomCode.clear();
    net.initNetwork(false);
}

void GameManager::joinRoom(const std::string& roomCode) {
    NetManager& net = network();
    // The code has to be in place before initNetwork, the same call that onCreateRoom makes with
    // an empty code.
    net.mRoomCode = roomCode;
    net.initNetwork(false);
}

// Shows the code kept in mJoinRoomCode, so showPrivateRoomCode must have stored it first. Without
// a progress panel or its code line, only the plain waiting message appears.
void GameManager::waitForFriends() {
    showProgress(ShareRoomCodeDialog::WAITING_FOR_FRIENDS, true);
    // The friends may not have the code yet: it stays in view, with SHARE, while waiting.
    engine::SceneObject* panel = mProgressDlg.get();
    engine::SceneObject* line = panel != nullptr ? panel->find(PROGRESS_ROOM_CODE) : nullptr;
    if (line == nullptr) {
        return;
    }
    if (engine::SceneObject* code = line->find("code")) {
        if (auto* label = code->getComponent<engine::TextLabel>()) {
            label->mText = std::string(ChoosePlayersDialog::ROOM_CODE_PREFIX) + mJoinRoomCode;
        }
    }
    line->setActive(true);
}

void GameManager::showPrivateRoomCode(const std::string& roomCode) {
    // Kept because waitForFriends and shareText read it later, after this call has returned.
    mJoinRoomCode = roomCode;
    if (mTrace != nullptr) {
        mTrace->write("roomCode", TraceWriter::Fields{{"code", roomCode}});
    }
    setActive(mDialogBG, true);
    if (ShareRoomCodeDialog* dialog = mDialogs.mShareDialog.get()) {
        raiseAboveTable(*dialog);
        dialog->show("", roomCode);
    }
}

// Builds the invitation in a fixed order: greeting, download heading, Android line, iOS line,
// code. With only the iOS link set, the result is greeting, heading, iOS line and code.
std::string GameManager::shareText() const {
    const engine::Settings& settings = app().settings();
    const std::string android = settings.getString(ANDROID_LINK_KEY, "");
    const std::string ios = settings.getString(IOS_LINK_KEY, "");
    // A store without a link gets no line ("Android: " and nothing would read as broken),
    // and without any link the download lines go altogether.
    std::string text = TableTexts::SHARE_GREETING;
    if (!android.empty() || !ios.empty()) {
        text += TableTexts::SHARE_DOWNLOAD;
    }
    if (!android.empty()) {
        text += TableTexts::SHARE_ANDROID + android;
    }
    if (!ios.empty()) {
        text += TableTexts::SHARE_IOS + ios;
    }
    return text + TableTexts::SHARE_CODE_BEFORE + mJoinRoomCode + TableTexts::SHARE_CODE_AFTER;
}

void GameManager::shareRoomCode() {
    ShareSheet* sheet = object().getComponent<ShareSheet>();
    if (sheet == nullptr) {
        app().log().warn("private table: no share sheet to hand the invitation to");
        return;
    }
    sheet->share(ShareRequest{TableTexts::SHARE_SUBJECT, TableTexts::SHARE_CHOOSER_TITLE, shareText()});
}

void GameManager::closeShareDialog() {
    // The dim layer goes off even if the share dialog is not showing.
    setActive(mDialogBG, false);
    if (ShareRoomCodeDialog* dialog = mDialogs.mShareDialog.get(); dialog != nullptr && dialog->isShowing) {
        dialog->hide();
    }
}

// True means this player was joining with a code and is told that it was wrong; false means the
// creator is told that nobody came.
void GameManager::onPrivateJoinRoomFailed(bool joinee) {
    hideProgress();
    mJoinAgainAfterError = joinee;
    setActive(mDialogBG, true);
    showInfoDialog(TableTexts::ERROR_TITLE,
                   joinee ? TableTexts::WRONG_ROOM_CODE : TableTexts::OPPONENTS_DID_NOT_JOIN);
}

// ---- Rematch -------------------------------------------------------------------------------

void GameManager::sendRematchRequest() {
    TablePlayer* local = getLocalPlayer();
    // A rematch needs a local seat and at least two people in the room, so a count of 1 is
    // refused. A request already pending or an acceptance already counted is refused with the same
    // message.
    if (mNetMgr == nullptr || local == nullptr || mNetMgr->roomPlayerCount() < 2 || mRematchRequested ||
        mNoOfRematchAccepted > 0) {
        showInfoDialog(TableTexts::REMATCH_TITLE, TableTexts::NOBODY_LEFT_FOR_REMATCH);
        return;
    }
    // On the master client the request is handled (and broadcast) inside this send.
    mNetMgr->sendRematchRequest(local->mID);
    hideResultScreen();
    showProgress(TableTexts::WAITING_FOR_ACCEPTANCE, true);
    // The requester counts as the first acceptance, which also makes the guard above refuse a
    // second press.
    mNoOfRematchAccepted = 1;
    // Set only after the send: on the master client rematchRequest runs within it and ignores any
    // request while this flag is set, so setting it earlier would discard the player's own
    // request.
    mRematchRequested = true;
}

// The first request wins. If seat 2 asks and then seat 0, the flag set for seat 2 makes the second
// call return before anything is broadcast.
void GameManager::rematchRequest(int playerID) {
    if (mRematchRequested || mNetMgr == nullptr) {
        app().log().info("rematch request of seat {} ignored: one is pending", playerID);
        return;
    }
    mRematchRequested = true;
    showProgress(TableTexts::WAITING_FOR_OTHERS, true);
    mNetMgr->broadcastRematchRequest(playerID);
}

// The broadcast reaches the requester too, who gets the waiting message, while the others get the
// question.
void GameManager::showRematchRequest(int playerID) {
    const TablePlayer* local = getLocalPlayer();
    if (local != nullptr && local->mID == playerID) {
        showProgress(TableTexts::WAITING_FOR_OTHERS, true);
        return;
    }
    // One acceptance still lets the question through; from two on it is dropped.
    if (mNoOfRematchAccepted > 1) {
        return;
    }
    // Marks the request as pending here as well, so that this player's own sendRematchRequest is
    // refused meanwhile.
    mRematchRequested = true;
    const TablePlayer* requester = getPlayer(playerID);
    // If the seat is no longer found the name stays empty, and the dialog shows the request text
    // alone.
    const std::string name = requester != nullptr ? requester->mName : std::string();
    if (RematchRequestDialog* dialog = mDialogs.mRematchRequestDialog.get()) {
        setActive(mDialogBG, true);
        raiseAboveTable(*dialog);
        dialog->show(TableTexts::REMATCH_QUESTION, name + TableTexts::SENT_REMATCH_REQUEST);
    }
}

void GameManager::onRematchAccepted() {
    if (const TablePlayer* local = getLocalPlayer(); local != nullptr && mNetMgr != nullptr) {
        mNetMgr->sendRematchResponse(true, local->mID);
    }
    if (RematchRequestDialog* dialog = mDialogs.mRematchRequestDialog.get(); dialog != nullptr && dialog->isShowing) {
        dialog->hide();
    }
    hideResultScreen();
    showProgress(TableTexts::WAITING_FOR_GAME, true);
}

void GameManager::onRematchRejected() {
    if (mNetMgr != nullptr) {
        // The reason must be set before quitApp, while the network manager can still take it
        // along.
        mNetMgr->setLeavingReason(REMATCH_REJECTED);
    }
    quitApp();
}

void GameManager::allDeclinedRematch() {
    hideProgress();
    setActive(mDialogBG, true);
    showInfoDialog(TableTexts::DECLINED_TITLE, TableTexts::ALL_DECLINED);
}

// Seats are rebuilt from the people still in the room: if 3 of 4 remain, the line-up becomes 3.
// The old seats are hidden and cleared before updateJoinedPlayers runs, so it starts from an empty
// list.
void GameManager::startPrivateRematch() {
    if (mNetMgr == nullptr) {
        return;
    }
    GameContext& shared = context();
    shared.mStartingLineup = mNetMgr->roomPlayerCount(); // one seat per person, no computer
    resetUIForNextGame();
    hidePlayers();
    mPlayers.clear();
    // While this flag stays set, rematchRequest turns away every new request, so it is lowered for
    // the next game.
    mRematchRequested = false;
    hideProgress();
    hideResultScreen();
    mNetMgr->updateJoinedPlayers();
}

// The line-up takes its size from the list received, and must be set before updateJoinedPlayers
// seats those same players.
void GameManager::updateAllPlayers(const std::vector<NetIdentity>& players, long long localActor) {
    context().mStartingLineup = static_cast<int>(players.size());
    resetUIForNextGame();
    hideProgress();
    hideResultScreen();
    updateJoinedPlayers(players, localActor);
}

} // namespace velmora
