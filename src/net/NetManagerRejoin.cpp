// A person whose connection dropped keeps the seat for the room's window (rooms made with
// REJOIN_SECONDS). Meanwhile every table marks the seat "reconnecting" and the master
// client's computer plays it, as for a person who left, and nobody waits for the person's
// acknowledgements. Back in time (on a new connection; the room client reconnects by
// itself), the person's client gets the master client's whole table and rebuilds its own
// from it, and the master client hands the seat back just before it gives the next turn,
// so every client switches at the same move. When the window ends first, the person left.
#include "engine/App.h"
#include "net/NetManager.h"
#include "core/GameMode.h"

#include <algorithm>

namespace velmora {

namespace {

bool holds(const std::vector<long long>& actors, long long actor) {
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

} // namespace

bool NetManager::isDropped(long long actor) const {
    return holds(mDroppedActors, actor);
}

bool NetManager::countedOutSinceDrop(long long actor) const {
    return holds(mDroppedActors, actor) || holds(mReturnedActors, actor);
}

bool NetManager::forgetDropped(long long actor) {
    std::erase(mResyncsDue, actor);
    std::erase(mReturnedActors, actor);
    if (!holds(mDroppedActors, actor)) {
        return false;
    }
    std::erase(mDroppedActors, actor);
    if (mGameComp != nullptr) {
        mGameComp->showSeatReconnecting(static_cast<int>(actor), false);
    }
    return true;
}

void NetManager::clearRejoins() {
    mDroppedActors.clear();
    mResyncsDue.clear();
    mReturnedActors.clear();
    mAwaitingResync = false;
    mBeforeResync.clear();
}

void NetManager::onPlayerDropped(const rooms::RoomEvent& event) {
    const long long actor = event.actor;
    app().log().info("actor {} dropped; the room keeps its place", actor);
    // Nothing reaches a dropped client: its acknowledgements are not waited for.
    mDealAck.forget(actor);
    mCardAddedAck.forget(actor);
    mCardDiscarded.forget(actor);
    if (mGameComp == nullptr || !mSeated) {
        return; // the room keeps the place; the seating will count whoever is there
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, static_cast<int>(actor));
    if (seat == nullptr || seat->actor != actor || seat->dropped || holds(mDroppedActors, actor)) {
        return;
    }
    std::erase(mResyncsDue, actor);
    std::erase(mReturnedActors, actor);
    mDroppedActors.push_back(actor);
    --mNumOfActivePlayers;
    mGameComp->showSeatReconnecting(seat->id, true);
    if (mGameComp->resultsAnnounced() || !mGameComp->gameBegun()) {
        // Nothing to play for the seat; a rematch pending waits for the window.
        return;
    }
    mGameComp->changePlayerState(seat->id, true);
    if (mGameComp->gameMode() == GameMode::MULTIPLAYER) {
        mGameComp->opponentLeftTable(NetIdentity{actor, ""}); // the takeover of a departure
    }
    if (actor == mClient->room().master) {
        // The service names the next master client right after; that one plays the seat.
        mSeatLeftByMaster = seat->id;
        return;
    }
    restartAfterDeparture(seat->id);
}

void NetManager::onPlayerReturned(const rooms::RoomEvent& event) {
    const long long actor = event.actor;
    if (!holds(mDroppedActors, actor)) {
        app().log().info("actor {} is back; it had no seat waiting at this table", actor);
        return;
    }
    app().log().info("actor {} is back in its place", actor);
    std::erase(mDroppedActors, actor);
    mReturnedActors.push_back(actor);
    if (isMasterClient()) {
        mResyncsDue.push_back(actor);
        sendDueResyncs();
    }
}

void NetManager::owePeopleBackTheTable() {
    // The old master client may have left before it sent them the table; one sent twice
    // is taken once (only by a client still waiting for it).
    for (const long long actor : mReturnedActors) {
        if (!holds(mResyncsDue, actor)) {
            mResyncsDue.push_back(actor);
        }
    }
    sendDueResyncs();
}

void NetManager::sendDueResyncs() {
    if (mResyncsDue.empty() || mGameComp == nullptr) {
        return;
    }
    if (!isMasterClient()) {
        mResyncsDue.clear(); // the new master client owes them (it saw them come back too)
        return;
    }
    // A move this table accepted but has not sent yet (its flight is still under way) would
    // reach the person after a table that holds it already.
    if (!mGameComp->tableSettled()) {
        return;
    }
    const std::vector<long long> due = std::exchange(mResyncsDue, {});
    ResyncTable resync;
    resync.table = mGameComp->tableSnapshotText();
    resync.rematchFrom = mRematchPending ? mRematchRequester : 0;
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.computerPlayed) {
            resync.computerSeats.push_back(seat.id);
        }
    }
    for (const long long actor : mDroppedActors) {
        resync.awaySeats.push_back(static_cast<int>(actor));
    }
    for (const long long actor : mReturnedActors) {
        resync.backSeats.push_back(static_cast<int>(actor));
    }
    for (const long long actor : due) {
        resync.playerID = static_cast<int>(actor);
        const AwayPlays played = mGameComp->playedWhileAway(resync.playerID);
        resync.drawn = played.drawn;
        resync.discarded = played.discarded;
        send(resync);
    }
    if (mGameComp->resultsAnnounced()) {
        // No turn will come: the seats are theirs again at once.
        handBackReturnedSeats();
    }
    handleHeldEvents();
}

void NetManager::handBackReturnedSeats() {
    if (!isMasterClient() || mGameComp == nullptr) {
        return;
    }
    const std::vector<long long> back = mReturnedActors;
    for (const long long actor : back) {
        if (!holds(mResyncsDue, actor)) {
            send(HandBackSeat{static_cast<int>(actor)});
        }
    }
    // People back from the background whose seat the computer still plays.
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.backPending && !seat.dropped) {
            send(HandBackSeat{seat.id});
        }
    }
}

void NetManager::handBackIfTurnNotUnderWay(int playerId) {
    if (!isMasterClient() || mGameComp == nullptr || declarationsUnderWay()) {
        return; // through the declarations the computer keeps the seat
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, playerId);
    if (seat != nullptr && seat->backPending && !seat->hasTurn && !seat->dropped) {
        send(HandBackSeat{playerId});
    }
}

void NetManager::handle(const HandBackSeat& message, long long) {
    const long long actor = message.playerID;
    const bool local = actor == localActor();
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, message.playerID);
    // Back from the background: the person was never counted out of the acknowledgements.
    const bool fromBackground = seat != nullptr && seat->backPending;
    if (!local && !fromBackground && !holds(mReturnedActors, actor)) {
        app().log().info("seat {} handed back, but its person was not seen coming back", actor);
    }
    if (!fromBackground && (holds(mReturnedActors, actor) || local)) {
        ++mNumOfActivePlayers; // its acknowledgements count again from this turn on
    }
    std::erase(mReturnedActors, actor);
    std::erase(mStalledActors, actor);
    mGameComp->handBackSeat(message.playerID);
}

void NetManager::onReconnecting() {
    app().log().info("the connection dropped; getting back to the room");
    if (!mSeated || mGameComp == nullptr) {
        return;
    }
    stopWatching();
    mAwaitingResync = false;
    mBeforeResync.clear();
    mGameComp->onConnectionInterrupted();
}

void NetManager::onBack(const rooms::RoomEvent& event) {
    app().log().info("back in room {} as actor {}", event.room.name, localActor());
    if (!mSeated || mGameComp == nullptr) {
        return;
    }
    // Who plays which seat now comes with the master client's table.
    mAwaitingResync = mGameComp->gameBegun();
    mBeforeResync.clear();
}

bool NetManager::someoneCanResync() const {
    const std::vector<rooms::RoomPlayer>& players = mClient->room().players;
    return std::any_of(players.begin(), players.end(), [this](const rooms::RoomPlayer& player) {
        return player.actor != localActor() && !player.dropped;
    });
}

void NetManager::watchForResync() {
    if (mAwaitingResync && mClient->inRoom() && !mClient->isReconnecting() && !someoneCanResync()) {
        // The others finished the game and left while this client was away (or are away
        // themselves): nobody holds the table to send it back.
        app().log().info("back in the room, but nobody of the table is there to send it back");
        leaveLostTable();
    }
}

void NetManager::leaveLostTable() {
    mAwaitingResync = false;
    mBeforeResync.clear();
    disconnect("", false);
}

void NetManager::startRematchWithEveryoneBack() {
    if (!mDroppedActors.empty() || !mResyncsDue.empty()) {
        invoke("startRematch", [this] { startRematchWithEveryoneBack(); }, 0.5);
        return;
    }
    mLobby->startRematch();
}

void NetManager::answerPendingRematch(int requester) {
    if (!mGameComp->resultsAnnounced()) {
        return;
    }
    if (mRematchPending && mRematchRequester == requester && mRematchAnswers.has(localActor())) {
        send(RematchResponse{static_cast<int>(localActor()), true});
        return;
    }
    handle(BroadcastRematchRequest{requester}, localActor());
}

void NetManager::handle(const ResyncTable& message, long long from) {
    mAwaitingResync = false;
    if (!mGameComp->restoreTable(message)) {
        // This client's game ended while it was away and the room went on to another one it
        // was not dealt into: it leaves, as after a connection lost for good.
        leaveLostTable();
        return;
    }
    mDroppedActors.assign(message.awaySeats.begin(), message.awaySeats.end());
    mReturnedActors.clear();
    for (const int seat : message.backSeats) {
        if (seat != localActor()) {
            mReturnedActors.push_back(seat);
        }
    }
    // This client's counts follow the table it holds now.
    mTurnGiven = mGameComp->currentPlayerTurn() != 0;
    mDealAck.reset();
    mCardAddedAck.reset();
    mCardDiscarded.reset();
    mComputerDrawStarted = false;
    mComputerDiscardStarted = false;
    // The people at the table as the master client counts them: in the room, neither away
    // nor back and still to be handed their seat (this client's own counts from its own).
    int people = 0;
    for (const TableSeat& seat : mGameComp->seats()) {
        const long long actor = seat.actor;
        const bool inRoom = actor != 0 && mClient->room().player(actor) != nullptr;
        people += inRoom && actor != localActor() && !isDropped(actor) &&
                          !holds(mReturnedActors, actor) ? 1 : 0;
    }
    mNumOfActivePlayers = people;
    if (mTurnGiven) {
        watchTurn();
    }
    app().log().info("the table from actor {} is this table now", from);
    if (message.rematchFrom != 0) {
        answerPendingRematch(message.rematchFrom);
    }
    std::vector<rooms::RoomEvent> after = std::exchange(mBeforeResync, {});
    for (const rooms::RoomEvent& call : after) {
        if (call.actor != from) {
            receive(call);
        }
    }
}

} // namespace velmora
