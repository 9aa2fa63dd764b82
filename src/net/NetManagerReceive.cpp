// Incoming table messages: decoded, checked against their sender and the table, then
// handled. A message that fails any check is ignored with one log line (a few per sender
// and stretch of time, RefusalLogLimit.h) and the game goes on.
#include "engine/App.h"
#include "net/BackgroundTimeouts.h"
#include "net/NetManager.h"
#include "net/OnlineSeating.h"
#include "net/TableMessageCodec.h"
#include "core/GameMode.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

// A peer's call name as it can stand in a log line: printable characters only.
std::string printable(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 64)) {
        shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return shown;
}

} // namespace

void NetManager::receive(const rooms::RoomEvent& call) {
    auto ignore = [&](const std::string& reason) {
        const RefusalLogLimit::Verdict verdict = mRefusalLog.admit(call.actor, app().clock().time());
        if (!verdict.write) {
            return;
        }
        if (verdict.leftOut > 0) {
            app().log().warn("{} more table messages from actor {} were ignored without a line",
                             verdict.leftOut, call.actor);
        }
        app().log().warn("table message \"{}\" from actor {} ignored: {}", printable(call.name),
                         call.actor, reason);
    };
    DecodedMessage decoded = decodeTableMessage(call.name, call.args);
    if (const auto* refusal = std::get_if<MessageRefusal>(&decoded)) {
        ignore(refusal->reason);
        return;
    }
    const TableMessage& message = std::get<TableMessage>(decoded);
    if (mGameComp == nullptr) {
        ignore("no table");
        return;
    }
    // A client the master client did not seat (it came as the table was seated) holds only
    // the seats it made while waiting: the table's moves are not for them.
    const bool seating = std::holds_alternative<OnPlayersFound>(message) ||
                         std::holds_alternative<UpdateAllPlayers>(message) ||
                         std::holds_alternative<SetCardIndices>(message);
    if (!mSeated && !seating) {
        ignore("this client is not seated at the table");
        return;
    }
    if (const auto* resync = std::get_if<ResyncTable>(&message)) {
        if (!mAwaitingResync || resync->playerID != localActor()) {
            return; // another person's way back (the others get it too), or one seen already
        }
    } else if (mAwaitingResync) {
        // Back in the room before the master client's table came: what the others sent
        // meanwhile follows it, and the master client's own moves are in it.
        mBeforeResync.push_back(call);
        return;
    }
    const long long master = mClient->room().master;
    if (auto why = whySenderRefused(message, call.actor, master, mGameComp->seats())) {
        ignore(*why);
        return;
    }
    // The sender's own table applied its move before sending it; only a peer's move is
    // checked against this table.
    if (auto why = call.actor == localActor() ? std::nullopt : mGameComp->refuseMove(message)) {
        ignore(*why);
        return;
    }
    apply(message, call.actor);
}

void NetManager::apply(const TableMessage& message, long long from) {
    std::visit([this, from](const auto& typed) { handle(typed, from); }, message);
}

bool NetManager::isComputerPlayed(int playerID) const {
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, playerID);
    return seat != nullptr && seat->computerPlayed;
}

bool NetManager::declarationsUnderWay() const {
    return mGameComp != nullptr && mGameComp->declarationsMade() > 0;
}

// ---- Table set-up ------------------------------------------------------------------------

bool NetManager::acceptsSeatingList(const std::vector<NetIdentity>& players, long long from) {
    if (from == localActor()) {
        return true; // the master client's own list, from the service
    }
    std::vector<long long> listed;
    for (const NetIdentity& player : players) {
        listed.push_back(player.actor);
    }
    std::vector<long long> known;
    for (const rooms::RoomPlayer& player : mClient->room().players) {
        known.push_back(player.actor);
    }
    for (const rooms::RoomEvent& departure : mDepartures) {
        known.push_back(departure.player.actor);
    }
    if (auto why = whySeatingListRefused(listed, localActor(), known, MAX_PLAYERS)) {
        app().log().warn("a seating from actor {} ignored: {}", from, *why);
        const bool leftOut = std::find(listed.begin(), listed.end(), localActor()) == listed.end();
        if (leftOut && !mSeated && mGameComp->gameMode() == GameMode::MULTIPLAYER) {
            // The room was seated without this client, which came in as it was: its game
            // is under way without a seat here, so another table is looked for.
            app().log().info("the room was seated without this client; looking for another table");
            disconnect("", true);
            invoke("initNetwork", [this] { initNetwork(false); }, 1.0);
        }
        return false;
    }
    return true;
}

void NetManager::replayDeparturesOf(const std::vector<NetIdentity>& players) {
    for (const NetIdentity& player : players) {
        if (mClient->room().player(player.actor) != nullptr) {
            continue;
        }
        const auto departure =
            std::find_if(mDepartures.begin(), mDepartures.end(),
                         [&](const rooms::RoomEvent& e) { return e.player.actor == player.actor; });
        // One who left as this client joined was never seen: it left without a word.
        rooms::RoomEvent event;
        event.kind = rooms::RoomEventKind::PlayerLeft;
        event.player = rooms::RoomPlayer{player.actor, player.nick, nlohmann::json::object()};
        if (departure != mDepartures.end()) {
            event = *departure;
        }
        app().log().info("actor {} left before this seating; its departure counts from here",
                         player.actor);
        onPlayerLeftRoom(event);
    }
}

void NetManager::handle(const OnPlayersFound& message, long long from) {
    if (!acceptsSeatingList(message.players, from)) {
        return;
    }
    const int people = static_cast<int>(message.players.size());
    const GameMode mode = mGameComp->gameMode();
    if (people < MIN_PLAYERS) {
        if (mode == GameMode::MULTIPLAYER) {
            mLobby->startFakeMultiPlayerGame();
        } else if (mode == GameMode::PRIVATE_TABLE) {
            mLobby->onPrivateJoinRoomFailed(false);
        }
        disconnect("", false);
        return;
    }
    if (mode == GameMode::MULTIPLAYER) {
        mTimer = 0;
        // The wait is over: a wait that ran out must not read, at the next table's
        // connection, as one that ran out there.
        mIsTimeout = false;
        setBackgroundTimeout(SEATED_BACKGROUND_TIMEOUT);
    } else if (mode == GameMode::PRIVATE_TABLE) {
        setBackgroundTimeout(UNLIMITED_BACKGROUND_TIMEOUT);
        if (isMasterClient()) {
            if (people != mGameComp->totalPlayers()) {
                return; // the creator waits for every friend
            }
            mLobby->closeShareDialog();
        }
        mTimer = 0;
    }
    mNumOfActivePlayers = people;
    mSeated = true;
    stopWatching();
    mLobby->updateJoinedPlayers(message.players, localActor());
    if (isMasterClient()) {
        send(SetCardIndices{mGameComp->getShuffledCardIndices()});
        closeAndHideRoom();
    }
    replayDeparturesOf(message.players);
}

void NetManager::handle(const SetCardIndices& message, long long) {
    if (!mSeated) {
        // A shoe order for a seating this client was not part of: it joined the room
        // between the master client's "onPlayersFound" and its shoe order.
        app().log().warn("a shoe order for a table this client is not seated at ignored");
        return;
    }
    mTurnGiven = false;
    mDealAckedTo = 0;
    mGameComp->updateCardIndices(message.cardIndices);
    watchDeal();
}

void NetManager::handle(const SendPlayerInfo& message, long long) {
    // The avatar address is fetched only from the allowed hosts (AvatarHosts.h), by
    // WebClient::fetchAvatar.
    mGameComp->updatePlayerInfo(message.playerId, message.name, message.picID, message.avatarUrl,
                                true);
}

// ---- Turns -------------------------------------------------------------------------------

void NetManager::handle(const DealACK&, long long from) {
    if (!isMasterClient()) {
        return;
    }
    if (!mDealAck.add(from)) {
        app().log().warn("a second deal acknowledgement from actor {} ignored", from);
        return;
    }
    giveFirstTurnIfDealt();
}

void NetManager::giveFirstTurnIfDealt() {
    if (mRoleHandedTo != 0) {
        // Counted all the same: should the service refuse the hand-over, the deal's watch
        // still finds who answered.
        app().log().info("the first turn is for actor {}, the new master client, to give", mRoleHandedTo);
        return;
    }
    if (dealAcknowledged()) {
        setTurn();
    }
}

void NetManager::handle(const SetFirstTurn& message, long long) {
    beginTurn();
    mGameComp->setPlayerTurn(message.playerID);
}

void NetManager::handle(const SetPlayerTurn& message, long long) {
    beginTurn();
    mGameComp->setPlayerTurn(message.playerID);
}

void NetManager::beginTurn() {
    mTurnGiven = true;
    watchTurn();
    mCardAddedAck.reset();
    mCardDiscarded.reset();
    mComputerDrawStarted = false;
    mComputerDiscardStarted = false;
}

void NetManager::handle(const OnNewCardTaken& message, long long from) {
    applyDraw(message.playerID, from, true);
}

void NetManager::handle(const OnDiscardCardTaken& message, long long from) {
    applyDraw(message.playerID, from, false);
}

void NetManager::applyDraw(int playerID, long long from, bool fromStock) {
    if (from == localActor()) {
        // Drawn on this table already; a computer seat's draw still counts as applied.
        if (isComputerPlayed(playerID)) {
            send(CardAddedAck{playerID});
        }
        return;
    }
    if (fromStock) {
        mGameComp->addDeckCard(playerID);
    } else {
        mGameComp->addDiscardCardToPlayer(playerID);
    }
    send(CardAddedAck{playerID});
}

void NetManager::handle(const CardAddedAck& message, long long from) {
    if (!mCardAddedAck.add(from)) {
        app().log().warn("a second draw acknowledgement from actor {} ignored", from);
        return;
    }
    if (mCardAddedAck.count() >= getAckReqdCount() && isMasterClient()) {
        mCardAddedAck.reset();
        if (isComputerPlayed(message.playerID)) {
            makeComputerDiscard(message.playerID);
        }
    }
}

void NetManager::handle(const OnCardDroppedByOtherPlayer& message, long long from) {
    if (from != localActor()) {
        mGameComp->dropACard(message.playerId, message.card);
    }
    send(CardDiscardedAck{message.playerId});
}

void NetManager::handle(const CardDiscardedAck& message, long long from) {
    if (!mCardDiscarded.add(from)) {
        app().log().warn("a second discard acknowledgement from actor {} ignored", from);
        return;
    }
    if (mCardDiscarded.count() >= getAckReqdCount() && isMasterClient()) {
        mCardDiscarded.reset();
        setNextTurn(message.playerID);
    }
}

// ---- Declarations and results ------------------------------------------------------------

void NetManager::handle(const DeclarePlayer& message, long long) {
    watchDeclarations();
    mGameComp->onPlayerDeclare(message.playerID, message.melds);
}

void NetManager::handle(const AnnounceResults&, long long) {
    mGameComp->announceResults();
}

void NetManager::handle(const SetPlayerMelds& message, long long) {
    mGameComp->setPlayerMelds(message.playerID, message.melds);
}

// ---- Pauses ------------------------------------------------------------------------------

void NetManager::handle(const ChangePlayerStatus& message, long long from) {
    app().log().info("seat {} {}", message.playerId, message.pause ? "is in the background" : "is back");
    std::erase(mAwayActors, from);
    if (message.pause) {
        mAwayActors.push_back(from);
    } else {
        std::erase(mStalledActors, from);
    }
    mGameComp->changePlayerState(message.playerId, message.pause);
    if (!message.pause) {
        handBackIfTurnNotUnderWay(message.playerId);
        return;
    }
    if (from != localActor() && isMasterClient() && mSeated && !mTurnGiven && mGameComp->gameBegun()) {
        giveFirstTurnIfDealt(); // the deal may have waited only for this person
        return;
    }
    if (!isMasterClient() || !mTurnGiven || declarationsUnderWay()) {
        return;
    }
    // The master client's computer takes the seat's turn under way at once; a seat that
    // goes to the background later in its turn would otherwise wait for ever. A move whose
    // acknowledgements waited only for this person goes on now.
    const int current = mGameComp->currentPlayerTurn();
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, current);
    if (current == message.playerId && seat != nullptr && seat->hasTurn) {
        playComputerSeat(message.playerId);
    } else {
        moveOnIfAcknowledged(current);
    }
}

// ---- Rematch and the next game -------------------------------------------------------------

void NetManager::handle(const RematchRequest& message, long long from) {
    // A rematch is asked for from the result screen: a request while a game is under way
    // would seat the room again in the middle of it.
    if (!mGameComp->resultsAnnounced()) {
        app().log().warn("a rematch request from actor {} ignored: the game is under way", from);
        return;
    }
    if (isMasterClient()) {
        mLobby->rematchRequest(message.playerID);
    }
}

void NetManager::handle(const BroadcastRematchRequest& message, long long from) {
    if (!mGameComp->resultsAnnounced()) {
        app().log().warn("a rematch request from actor {} ignored: the game is under way", from);
        return;
    }
    mNoOfResponsesReceived = 1;
    mNoOfRematchAccepted = 1;
    mRematchPending = true;
    mRematchRequester = message.playerID;
    mRematchAnswers.reset();
    mRematchAnswers.add(message.playerID);
    mLobby->showRematchRequest(message.playerID);
}

void NetManager::handle(const RematchResponse& message, long long from) {
    if (!mRematchPending) {
        app().log().warn("a rematch answer from actor {} ignored: no rematch request is pending", from);
        return;
    }
    if (!mRematchAnswers.add(from)) {
        app().log().warn("a second rematch answer from actor {} ignored", from);
        return;
    }
    ++mNoOfResponsesReceived;
    if (message.response) {
        ++mNoOfRematchAccepted;
    }
    if (mNoOfResponsesReceived < getAckReqdCount()) {
        return;
    }
    if (mNoOfRematchAccepted > 1 && mNoOfRematchAccepted >= roomPlayerCount() && isMasterClient()) {
        startRematchSoon();
    } else if (mNoOfRematchAccepted == 1 && message.playerID != localActor()) {
        mLobby->allDeclinedRematch();
    }
}

void NetManager::handle(const UpdateAllPlayers& message, long long from) {
    if (!acceptsSeatingList(message.players, from)) {
        return;
    }
    mTurnGiven = false;
    mDealAck.reset();
    mTimer = 0;
    mNoOfResponsesReceived = 0;
    mRematchPending = false;
    stopWatching();
    mCardAddedAck.reset();
    mCardDiscarded.reset();
    setBackgroundTimeout(SEATED_BACKGROUND_TIMEOUT);
    mNumOfActivePlayers = static_cast<int>(message.players.size());
    mSeated = true;
    mLobby->updateAllPlayers(message.players, localActor());
    replayDeparturesOf(message.players);
}

} // namespace velmora
