// Forwarding from the network layer's view of the table to GameManager.
#include "table/OnlineTable.h"

#include "engine/App.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"

#include <utility>

namespace velmora {

// Presents GameManager to the network layer through the table and lobby interfaces, keeping no
// state beyond the reference to it, which must outlive this object's use. Reads come from the
// table's model, seat list and flags at the time of the call. Turns, draws, discards and melds
// from other clients pass through applyRemote, which keeps the session's remote scope open in a
// named local until the operation returns, so the operation must submit its move by then. Computer
// seats' moves and the room's news go straight to the table, outside that scope.
template <typename Operation>
void OnlineTable::applyRemote(Operation&& operation) {
    const TableSession::RemoteScope remote = mTable.mSession.applyingRemote();
    std::forward<Operation>(operation)();
}

GameMode OnlineTable::gameMode() const {
    return mTable.context().mGameMode;
}

int OnlineTable::totalPlayers() const {
    return mTable.context().mTotalPlayers;
}

int OnlineTable::startingLineup() const {
    return mTable.context().mStartingLineup;
}

std::string OnlineTable::localPlayerName() const {
    // The first seat in the list is taken as the local one. An empty list gives an empty name, so
    // this can be called before anyone is seated.
    return mTable.mPlayers.empty() ? std::string() : mTable.mPlayers.front()->mName;
}

// Returns copies in mPlayers order, put together from two sources: the model for the phase and
// declarations, and the player objects for who plays the seat. Nothing in the result follows later
// changes, so ask again after a move.
std::vector<TableSeat> OnlineTable::seats() const {
    std::vector<TableSeat> seats;
    const TableModel& model = mTable.model();
    for (const auto& player : mTable.mPlayers) {
        TableSeat seat;
        seat.id = player->mID;
        // A computer seat's identity is made up locally; no person of the room owns it.
        seat.actor = GameManager::isComputerSeat(*player) ? 0 : player->mNetPlayer.mActorNumber;
        seat.computerPlayed = player->mIsAI;
        // From the table model: the card's flight to a remote hand marks it drawn only
        // when it starts, a frame later, and a departure can come in between.
        seat.hasDrawn = model.turn() == player->mID && model.phase() == TurnPhase::Discarding;
        seat.hasTurn = mTable.holdsTurn(player->mID);
        seat.paused = player->mPaused;
        // Whether the seat has left is the table's own answer, taken apart from the model state
        // read below.
        seat.dropped = mTable.hasLeft(player->mID);
        // Null when the model has no such seat; declared then reads false.
        const SeatState* state = model.seat(player->mID);
        seat.declared = state != nullptr && state->mDeclared;
        seat.backPending = player->mBackAfterTurn;
        seats.push_back(seat);
    }
    return seats;
}

std::optional<std::string> OnlineTable::refuseMove(const TableMessage& message) const {
    return mTable.refuseRemoteMove(message);
}

int OnlineTable::getNextPlayer(int playerId) const {
    // The table answers with a player or null, and null becomes 0. A next player with mID 3 gives
    // 3, so 0 must not be used as a real seat's id.
    const TablePlayer* next = mTable.getNextPlayer(playerId);
    return next == nullptr ? 0 : next->mID;
}

int OnlineTable::currentPlayerTurn() const {
    return mTable.model().turn();
}

bool OnlineTable::gameBegun() const {
    return mTable.mGameBegun;
}

bool OnlineTable::resultsAnnounced() const {
    return mTable.animated;
}

bool OnlineTable::rematchRequested() const {
    // A separate flag from the mRematch that rematch() returns; the two can differ, so don't swap
    // them.
    return mTable.mRematchRequested;
}

double OnlineTable::turnSeconds() const {
    return mTable.context().mTimerWaitTime;
}

void OnlineTable::startFakeMultiPlayerGame() {
    mTable.startFakeMultiPlayerGame();
}

void OnlineTable::onPrivateJoinRoomFailed(bool joinee) {
    mTable.onPrivateJoinRoomFailed(joinee);
}

void OnlineTable::showPrivateRoomCode(const std::string& roomCode) {
    mTable.showPrivateRoomCode(roomCode);
}

void OnlineTable::closeShareDialog() {
    mTable.closeShareDialog();
}

bool OnlineTable::rematch() const {
    return mTable.mRematch;
}

void OnlineTable::updateJoinedPlayers(const std::vector<NetIdentity>& players, long long localActor) {
    mTable.updateJoinedPlayers(players, localActor);
}

std::vector<int> OnlineTable::getShuffledCardIndices() {
    return mTable.getShuffledCardIndices();
}

void OnlineTable::updateCardIndices(const std::vector<int>& list) {
    mTable.updateCardIndices(list);
}

void OnlineTable::updatePlayerInfo(int playerID, const std::string& name, int picID,
                                   const std::string& avatarUrl, bool fromNetwork) {
    mTable.updatePlayerInfo(playerID, name, picID, avatarUrl, fromNetwork);
}

void OnlineTable::onConnectionFailed(const InfoText& text) {
    mTable.onConnectionFailed(text);
}

void OnlineTable::onDisconnectedFromServer(int players, const InfoText& text) {
    mTable.onDisconnectedFromServer(players, text);
}

void OnlineTable::setPlayerTurn(int playerID) {
    // The lambda captures playerID by reference, which holds because applyRemote runs it before
    // returning.
    applyRemote([&] { mTable.setPlayerTurn(playerID); });
}

void OnlineTable::addDeckCard(int playerID) {
    // Inside the remote scope, so this draw counts as another client's move and is not reported
    // back.
    applyRemote([&] { mTable.addDeckCard(playerID); });
}

void OnlineTable::addDiscardCardToPlayer(int playerID) {
    applyRemote([&] { mTable.addDiscardCardToPlayer(playerID); });
}

void OnlineTable::dropACard(int playerID, const WireCard& card) {
    // The card stays in its wire form here; finding the matching card in the hand is left to the
    // table.
    applyRemote([&] { mTable.dropACard(playerID, card); });
}

// The master client's computer seats: their moves are made here, so they are reported.
void OnlineTable::playAiTurn(int playerID) {
    // Starts the routine on the table and returns without waiting for the turn to finish. Wrapping
    // this in applyRemote would stamp a move made here as remote, and it would not be reported.
    mTable.startRoutine(mTable.playAiTurn(playerID));
}

void OnlineTable::discardAICard(int playerID) {
    // Kept outside applyRemote for the same reason as playAiTurn.
    mTable.discardAICard(playerID);
}

void OnlineTable::onPlayerDeclare(int playerID, const WireMelds& melds) {
    // A declaration from another client, so it takes the remote scope like the draws and discards.
    applyRemote([&] { mTable.onPlayerDeclare(playerID, melds); });
}

void OnlineTable::setPlayerMelds(int playerID, const WireMelds& melds) {
    // Also in the remote scope, since these melds come from another client's hand.
    applyRemote([&] { mTable.setPlayerMelds(playerID, melds); });
}

void OnlineTable::declareFakePlayerMelds(double delay) {
    // The delay is passed to the routine, which the table runs; this call itself does not wait.
    mTable.startRoutine(mTable.declareFakePlayerMelds(delay));
}

void OnlineTable::announceIfAllDeclared() {
    mTable.announceIfAllDeclared();
}

void OnlineTable::announceResults() {
    // Makes a repeated announcement harmless by checking the table's flag first; resultsAnnounced
    // reports the same flag.
    if (mTable.animated) {
        return; // announced already (a second announcement of the same game)
    }
    mTable.announceResults();
}

void OnlineTable::changePlayerState(int playerId, bool pause) {
    mTable.changePlayerState(playerId, pause);
}

void OnlineTable::removePlayer(int playerID, const std::string& reason) {
    mTable.removePlayer(playerID, reason);
}

void OnlineTable::opponentLeftTable(const NetIdentity& player) {
    mTable.opponentLeftTable(player);
}

void OnlineTable::showSeatReconnecting(int playerId, bool reconnecting) {
    mTable.showSeatReconnecting(playerId, reconnecting);
}

void OnlineTable::onConnectionInterrupted() {
    mTable.onConnectionInterrupted();
}

bool OnlineTable::tableSettled() const {
    // Any unsettled event makes this false, whatever its kind or origin: a single waiting remote
    // draw is enough.
    return !mTable.mSession.hasUnsettled();
}

std::string OnlineTable::tableSnapshotText() const {
    return mTable.tableSnapshotText();
}

AwayPlays OnlineTable::playedWhileAway(int playerId) const {
    return mTable.playedWhileAway(playerId);
}

bool OnlineTable::restoreTable(const ResyncTable& message) {
    // The table's answer goes back unchanged, so the caller must check it to learn whether the
    // restore was accepted.
    return mTable.restoreTable(message);
}

int OnlineTable::declarationsMade() const {
    return mTable.model().declarations();
}

void OnlineTable::handBackSeat(int playerId) {
    mTable.handBackSeat(playerId);
}

void OnlineTable::rematchRequest(int playerID) {
    mTable.rematchRequest(playerID);
}

void OnlineTable::showRematchRequest(int playerID) {
    mTable.showRematchRequest(playerID);
}

void OnlineTable::startRematch() {
    // Unlike the AI turn, this is a plain call and no routine is started here.
    mTable.startRematch();
}

void OnlineTable::allDeclinedRematch() {
    mTable.allDeclinedRematch();
}

void OnlineTable::updateAllPlayers(const std::vector<NetIdentity>& players, long long localActor) {
    // The local actor number travels with the list so that the table can tell which of the players
    // is this client.
    mTable.updateAllPlayers(players, localActor);
}

} // namespace velmora
