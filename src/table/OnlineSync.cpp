// The table's online side: which settled events become which table messages, what the
// network layer reads (from the table model first), and each incoming move applied in
// the session's remote scope.
#include "table/OnlineSync.h"

#include "net/NetManager.h"
#include "net/WireCards.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"
#include "table/TableSession.h"

#include <algorithm>
#include <utility>

namespace velmora {

// Ties one table's session to the network in both directions. Settled events reach onSettled,
// where sends picks the draws and discards to pass to the network component. Incoming calls go on
// to the table, and those that replay another client's move run through applyRemote, so the events
// they submit are not sent back. Reads combine the session's model with the table's seat list. The
// table and session are held by reference and must stay alive while calls or events can arrive;
// mSubscription is declared last, so mNetwork is ready before the callback can run.
OnlineSync::OnlineSync(GameManager& table, TableSession& session, std::function<NetManager*()> network)
    : mTable(table),
      mSession(session),
      mNetwork(std::move(network)),
      mSubscription(session.settled().connect([this](const TableEvent& event) { onSettled(event); })) {}

// ---- Out -------------------------------------------------------------------------------------

bool OnlineSync::sends(const TableEvent& event) {
    // The origin is tested because a replayed remote move settles like any other; without the test
    // it would go back out to the room. A remote CardDrawn gives false, a CardDiscarded of any
    // other origin gives true, and a turn event gives false whatever its origin.
    return event.mOrigin != MoveOrigin::Remote &&
           (event.mKind == TableEventKind::CardDrawn || event.mKind == TableEventKind::CardDiscarded);
}

// Uses the same sends test as onSettled, so both agree on what counts as outgoing. An empty queue,
// or one that holds only remote moves and turn changes, therefore counts as all sent.
bool OnlineSync::allSent(const TableSession& session) {
    const TableEvents& waiting = session.unsettled();
    return std::none_of(waiting.begin(), waiting.end(), [](const TableEvent& event) { return sends(event); });
}

void OnlineSync::onSettled(const TableEvent& event) {
    if (!sends(event)) {
        return;
    }
    // Asked for again at each event and not kept, because the table may not be online. On null the
    // event is dropped here and not queued for later.
    NetManager* network = mNetwork();
    if (network == nullptr) {
        return;
    }
    switch (event.mKind) {
    case TableEventKind::CardDrawn:
        // Exactly one of the two calls runs. A draw from the stock and a draw of the open card are
        // different messages, so the event must carry the right mFromStock.
        event.mFromStock ? network->onDeckCardTaken(event.mSeat) : network->discardCardTaken(event.mSeat);
        break;
    case TableEventKind::CardDiscarded: network->onCardDrop(event.mSeat, wireCardOf(event.mCard)); break;
    default: break; // declarations, departures and turns travel by their own messages
    }
}

// ---- What the network layer reads -------------------------------------------------------------

GameMode OnlineSync::gameMode() const {
    return mTable.context().mGameMode;
}

int OnlineSync::totalPlayers() const {
    return mTable.context().mTotalPlayers;
}

int OnlineSync::startingLineup() const {
    return mTable.context().mStartingLineup;
}

std::string OnlineSync::localPlayerName() const {
    // The first entry of mPlayers is taken as the local seat, so the order of that list matters
    // here. Before there are any seats the name is empty.
    return mTable.mPlayers.empty() ? std::string() : mTable.mPlayers.front()->mName;
}

// Builds a fresh list on each call, in mPlayers order, so the caller holds a snapshot that later
// moves don't change. With seat 2 on turn in the Discarding phase, seat 2 gets hasDrawn true and
// seat 3 gets false.
std::vector<TableSeat> OnlineSync::seats() const {
    std::vector<TableSeat> seats;
    const TableModel& model = mSession.model();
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
        // The model may have no state for this seat; dropped and declared then both stay false.
        const SeatState* state = model.seat(player->mID);
        seat.dropped = state != nullptr && state->mLeft;
        seat.declared = state != nullptr && state->mDeclared;
        seat.backPending = player->mBackAfterTurn;
        seats.push_back(seat);
    }
    return seats;
}

std::optional<std::string> OnlineSync::refuseMove(const TableMessage& message) const {
    return mTable.refuseRemoteMove(message);
}

int OnlineSync::getNextPlayer(int playerId) const {
    // The model chooses the seat, but the table must also hold a player for it. If the model
    // answers 3 and getPlayer(3) is null, the result is 0, which means no next player.
    const int next = mSession.model().nextSeat(playerId);
    return mTable.getPlayer(next) == nullptr ? 0 : next;
}

int OnlineSync::currentPlayerTurn() const {
    return mSession.model().turn();
}

bool OnlineSync::gameBegun() const {
    return mTable.mGameBegun;
}

bool OnlineSync::resultsAnnounced() const {
    // The same flag that announceResults tests before it announces.
    return mTable.animated;
}

double OnlineSync::turnSeconds() const {
    return mTable.context().mTimerWaitTime;
}

int OnlineSync::declarationsMade() const {
    return mSession.model().declarations();
}

bool OnlineSync::tableSettled() const {
    // Remote moves still waiting to settle don't hold this back; only events that sends accepts
    // do.
    return allSent(mSession);
}

std::string OnlineSync::tableSnapshotText() const {
    return mTable.tableSnapshotText();
}

AwayPlays OnlineSync::playedWhileAway(int playerId) const {
    return mTable.playedWhileAway(playerId);
}

// ---- In ----------------------------------------------------------------------------------------

template <typename Operation>
void OnlineSync::applyRemote(Operation&& operation) {
    // The scope needs a name: an unnamed temporary would end before the operation ran. It closes
    // when this function returns, so the operation must submit its move before it returns. That
    // also makes it fine for the callers' lambdas to capture their arguments by reference.
    const TableSession::RemoteScope remote = mSession.applyingRemote();
    std::forward<Operation>(operation)();
}

std::vector<int> OnlineSync::getShuffledCardIndices() {
    return mTable.getShuffledCardIndices();
}

void OnlineSync::updateCardIndices(const std::vector<int>& list) {
    mTable.updateCardIndices(list);
}

void OnlineSync::updatePlayerInfo(int playerID, const std::string& name, int picID,
                                  const std::string& avatarUrl, bool fromNetwork) {
    mTable.updatePlayerInfo(playerID, name, picID, avatarUrl, fromNetwork);
}

void OnlineSync::setPlayerTurn(int playerID) {
    // Turn events are never sent by onSettled, so here the scope serves only to mark the move as
    // remote.
    applyRemote([&] { mTable.setPlayerTurn(playerID); });
}

void OnlineSync::addDeckCard(int playerID) {
    // Without the remote scope, the settled draw would pass sends and be told to the room a second
    // time.
    applyRemote([&] { mTable.addDeckCard(playerID); });
}

void OnlineSync::addDiscardCardToPlayer(int playerID) {
    applyRemote([&] { mTable.addDiscardCardToPlayer(playerID); });
}

void OnlineSync::dropACard(int playerID, const WireCard& card) {
    // As with a draw, the scope keeps this discard from being sent out again when it settles.
    applyRemote([&] { mTable.dropACard(playerID, card); });
}

// The master client's computer seats: their moves are made here, so they go out.
void OnlineSync::playAiTurn(int playerID) {
    // The routine is handed to the table to run, so the turn need not be over when this call
    // returns.
    mTable.startRoutine(mTable.playAiTurn(playerID));
}

void OnlineSync::discardAICard(int playerID) {
    // Runs outside applyRemote on purpose, like playAiTurn: the discard has to pass sends to reach
    // the other clients.
    mTable.discardAICard(playerID);
}

void OnlineSync::onPlayerDeclare(int playerID, const WireMelds& melds) {
    applyRemote([&] { mTable.onPlayerDeclare(playerID, melds); });
}

void OnlineSync::setPlayerMelds(int playerID, const WireMelds& melds) {
    applyRemote([&] { mTable.setPlayerMelds(playerID, melds); });
}

void OnlineSync::declareFakePlayerMelds(double delay) {
    mTable.startRoutine(mTable.declareFakePlayerMelds(delay));
}

void OnlineSync::announceIfAllDeclared() {
    mTable.announceIfAllDeclared();
}

void OnlineSync::announceResults() {
    // The flag is only read here; setting it is left to the table.
    if (mTable.animated) {
        return; // announced already (a second announcement of the same game)
    }
    mTable.announceResults();
}

void OnlineSync::changePlayerState(int playerId, bool pause) {
    mTable.changePlayerState(playerId, pause);
}

void OnlineSync::removePlayer(int playerID, const std::string& reason) {
    // Needs no remote scope to stay quiet, since sends accepts only draws and discards and a
    // departure is neither.
    mTable.removePlayer(playerID, reason);
}

void OnlineSync::opponentLeftTable(const NetIdentity& player) {
    mTable.opponentLeftTable(player);
}

void OnlineSync::showSeatReconnecting(int playerId, bool reconnecting) {
    mTable.showSeatReconnecting(playerId, reconnecting);
}

void OnlineSync::onConnectionInterrupted() {
    mTable.onConnectionInterrupted();
}

bool OnlineSync::restoreTable(const ResyncTable& message) {
    return mTable.restoreTable(message);
}

void OnlineSync::handBackSeat(int playerId) {
    mTable.handBackSeat(playerId);
}

} // namespace velmora
