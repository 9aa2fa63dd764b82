// The send operations the table calls for local moves, and those of the master client's
// authority. The receivers of every message are the catalogue's; a message to all (or to
// the master client, sent by the master client) is handled here at once, inside the send.
#include "engine/App.h"
#include "net/BackgroundTimeouts.h"
#include "net/NetManager.h"
#include "net/TableMessageCodec.h"

#include <algorithm>

namespace velmora {

namespace {

rooms::CallTargets targetsOf(Receivers receivers) {
    switch (receivers) {
    case Receivers::All:
        return rooms::CallTargets::All;
    case Receivers::Others:
        return rooms::CallTargets::Others;
    case Receivers::MasterClient:
        return rooms::CallTargets::Master;
    }
    return rooms::CallTargets::Others;
}

} // namespace

void NetManager::send(const TableMessage& message) {
    const EncodedMessage encoded = encodeTableMessage(message);
    const bool wasSending = mSending;
    mSending = true;
    const bool sent = mClient->call(targetsOf(specOf(message).receivers), encoded.name, encoded.args);
    mSending = wasSending;
    if (!sent) {
        app().log().warn("table message \"{}\" not sent: not in a room", encoded.name);
    }
}

int NetManager::getAckReqdCount() const {
    // A removed seat's person has left the room, which lowered the count of people
    // already; subtracting the seat again would pass a turn before every client that is
    // still there has seen the move. A person still in the room whose app is in the
    // background acknowledges nothing until it comes back, and one who stalled the table is
    // waited for no more: waiting for either would stop the table. The one back from the
    // background applies what it missed, in order, before it says so.
    int required = mNumOfActivePlayers;
    if (mGameComp) {
        for (const TableSeat& seat : mGameComp->seats()) {
            // A person whose connection dropped (or who is back and not yet handed the seat)
            // was counted out of the people at the table already.
            const bool inRoom = seat.actor != 0 && mClient->room().player(seat.actor) != nullptr &&
                                !countedOutSinceDrop(seat.actor);
            const bool away = seat.paused || isAway(seat.actor);
            required -= inRoom && (isStalled(seat.actor) || (!seat.dropped && away)) ? 1 : 0;
        }
    }
    return required;
}

bool NetManager::dealAcknowledged() const {
    const std::vector<TableSeat> seats = mGameComp->seats();
    return std::all_of(seats.begin(), seats.end(), [this](const TableSeat& seat) {
        // A departed person or one whose connection dropped is counted out already.
        const bool inRoom = seat.actor != 0 && mClient->room().player(seat.actor) != nullptr &&
                            !countedOutSinceDrop(seat.actor);
        const bool answers = !seat.dropped && !seat.paused && !isAway(seat.actor) && !isStalled(seat.actor);
        return !inRoom || !answers || mDealAck.has(seat.actor);
    });
}

// ---- Set-up ------------------------------------------------------------------------------

void NetManager::setPlayerInfo(int playerId, int picID, const std::string& name,
                               const std::string& avatarUrl) {
    // Only while connected; nothing is queued for later.
    if (mClient->inRoom()) {
        send(SendPlayerInfo{playerId, picID, name, avatarUrl});
    }
}

void NetManager::updateJoinedPlayers() {
    mNumOfActivePlayers = roomPlayerCount();
    mSeated = true;
    const std::vector<NetIdentity> players = roomPlayers();
    mLobby->updateJoinedPlayers(players, localActor());
    send(UpdateAllPlayers{players});
    mDealAck.reset();
    mTimer = 0;
    mTurnGiven = false;
    mRematchPending = false;
    stopWatching();
    setBackgroundTimeout(SEATED_BACKGROUND_TIMEOUT);
    if (isMasterClient()) {
        send(SetCardIndices{mGameComp->getShuffledCardIndices()});
        closeAndHideRoom();
    }
}

// ---- Turns -------------------------------------------------------------------------------

void NetManager::onDealComplete() {
    setBackgroundTimeout(SEATED_BACKGROUND_TIMEOUT);
    mDealAckedTo = mClient->room().master;
    send(DealACK{NetIdentity{localActor(), mClient->nick()}});
}

void NetManager::acknowledgeDealAgain(long long master) {
    if (!mSeated || mTurnGiven || mDealAckedTo == 0 || mDealAckedTo == master) {
        return;
    }
    app().log().info("the deal acknowledgement goes again, to the new master client (actor {})", master);
    onDealComplete();
}

void NetManager::setTurn() {
    mDealAck.reset();
    if (mTurnGiven) {
        // A departure gave a turn already; one seat holds the turn.
        app().log().info("the first turn was given already");
        return;
    }
    handBackReturnedSeats();
    send(SetFirstTurn{static_cast<int>(localActor())});
}

void NetManager::processTurn(int playerId) {
    if (!isMasterClient() || mGameComp == nullptr) {
        return;
    }
    const int next = mGameComp->getNextPlayer(playerId);
    if (next == 0) {
        app().log().warn("no seat follows seat {}; the turn stays", playerId);
        return;
    }
    handBackReturnedSeats();
    send(SetPlayerTurn{next}); // handled here at once: the counts restart
    playComputerSeat(next);
}

void NetManager::playComputerSeat(int playerID) {
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, playerID);
    if (seat == nullptr || !seat->computerPlayed) {
        return;
    }
    if (seat->hasDrawn) {
        makeComputerDiscard(playerID);
    } else {
        startComputerTurn(playerID);
    }
}

void NetManager::startComputerTurn(int playerID) {
    if (mComputerDrawStarted) {
        app().log().info("the computer turn of seat {} runs already", playerID);
        return;
    }
    mComputerDrawStarted = true;
    mGameComp->playAiTurn(playerID);
}

void NetManager::makeComputerDiscard(int playerID) {
    if (mComputerDiscardStarted) {
        app().log().info("the computer discard of seat {} is under way already", playerID);
        return;
    }
    mComputerDiscardStarted = true;
    mGameComp->discardAICard(playerID);
}

void NetManager::onDeckCardTaken(int playerID) {
    if (mNumOfActivePlayers > 0) {
        send(OnNewCardTaken{playerID});
    }
}

void NetManager::discardCardTaken(int playerID) {
    if (mNumOfActivePlayers > 0) {
        send(OnDiscardCardTaken{playerID});
    }
}

void NetManager::onCardDrop(int playerId, const WireCard& card) {
    if (mNumOfActivePlayers > 0) {
        send(OnCardDroppedByOtherPlayer{playerId, card});
    }
}

// ---- Declarations ------------------------------------------------------------------------

void NetManager::declareShow(int playerID, const WireMelds& melds) {
    watchDeclarations();
    // The table took the declaration before it sends it, so its count includes this one.
    const int declared = mGameComp->declarationsMade();
    const int seatsInGame = mGameComp->startingLineup();
    if (isComputerPlayed(playerID) && mNumOfActivePlayers < 2) {
        // Nobody else to tell: the computer seats declare one after another here.
        if (declared == seatsInGame) {
            announceAllDeclarations();
        } else if (declared < seatsInGame) {
            mGameComp->declareFakePlayerMelds(0.0);
        }
        return;
    }
    if (mNumOfActivePlayers > 1) {
        send(DeclarePlayer{playerID, melds, declared});
        if (declared == seatsInGame) {
            announceAllDeclarations();
        } else if (isMasterClient()) {
            mGameComp->declareFakePlayerMelds(0.0);
        }
        return;
    }
    if (declared == seatsInGame) {
        announceAllDeclarations();
    } else {
        mGameComp->declareFakePlayerMelds(0.0);
    }
}

void NetManager::announceAllDeclarations() {
    if (!mClient->inRoom()) {
        mGameComp->announceResults(); // alone at the table: only this client hears it
    } else if (isMasterClient()) {
        send(AnnounceResults{});
    } else {
        // Only the master client announces, so results from anyone else can be refused; it
        // sees the same declarations and announces once the last one reaches it.
        app().log().info("every seat has declared; the master client announces the results");
    }
}

void NetManager::kickPlayerOutOfRoom(int playerID, const WireMelds& melds,
                                     const std::string& reason) {
    setLeavingReason(reason);
    send(SetPlayerMelds{playerID, melds});
    handMasterToAnotherPerson();
}

// ---- Pauses ------------------------------------------------------------------------------

void NetManager::setPlayerAsAi(int playerId, bool pause) {
    if (isConnected() && mNumOfActivePlayers > 0) {
        send(ChangePlayerStatus{playerId, pause});
    }
}

void NetManager::getCurrentStateOfGame(int playerId) {
    // What arrived in the background came before this client's return: the master client's
    // moves for the seat (its computer played it) must be applied while the seat is still
    // the computer's here, so they go first: those held here, then those the room client
    // received while the app's frames stood still.
    mPaused = false;
    handleHeldEvents();
    mClient->poll();
    handleHeldEvents();
    if (isConnected() && mNumOfActivePlayers > 1) {
        send(ChangePlayerStatus{playerId, false});
    }
}

// ---- Rematch -----------------------------------------------------------------------------

void NetManager::sendRematchRequest(int playerID) {
    send(RematchRequest{playerID});
}

void NetManager::broadcastRematchRequest(int playerID) {
    send(BroadcastRematchRequest{playerID});
}

void NetManager::sendRematchResponse(bool response, int playerID) {
    send(RematchResponse{playerID, response});
}

} // namespace velmora
