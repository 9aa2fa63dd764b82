// A player left the room. Every remaining client reads why (the player property
// "reason" as the player last wrote it) and drops the seat, hands it to the computer or
// settles a pending rematch; the master client then re-starts whatever the departure
// interrupted: the acknowledgements it waited for, the first turn, or the seat's turn.
#include "engine/App.h"
#include "net/NetManager.h"
#include "net/RoomSettings.h"
#include "core/GameMode.h"

#include <algorithm>

namespace velmora {

namespace {

std::string leavingReason(const nlohmann::json& props) {
    const auto reason = props.find(REASON_PROPERTY);
    return reason != props.end() && reason->is_string() ? reason->get<std::string>() : "";
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

void NetManager::onPlayerLeftRoom(const rooms::RoomEvent& event) {
    const long long actor = event.player.actor;
    app().log().info("actor {} left the room ({})", actor, event.reason);
    if (forgetDropped(actor)) {
        // Counted out when the connection dropped; the departure counts it out for good.
        ++mNumOfActivePlayers;
    }
    // Whatever the departed client acknowledged no longer counts; the required count
    // falls with it.
    mDealAck.forget(actor);
    mCardAddedAck.forget(actor);
    mCardDiscarded.forget(actor);
    if (mGameComp == nullptr) {
        --mNumOfActivePlayers;
        return;
    }
    if (!mSeated) {
        onPlayerLeftWaitingRoom(actor);
        return;
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, static_cast<int>(actor));
    if (mSeated && (seat == nullptr || seat->actor != actor)) {
        // Someone who came into the room after the table was seated and never sat at it:
        // as many people as before are at the table (counting them out would leave the
        // master client's computer seats unheard).
        app().log().info("actor {} had no seat at this table", actor);
        return;
    }
    --mNumOfActivePlayers;
    const nlohmann::json& props = event.player.props;
    const std::string reason = leavingReason(props);
    if (reason.empty() && !props.empty() && mNumOfActivePlayers <= 0) {
        disconnect("", false);
    }

    if (contains(reason, "wrong") || contains(reason, "drop")) {
        if (!mGameComp->gameBegun()) {
            return;
        }
        mGameComp->removePlayer(static_cast<int>(actor), reason);
        if (mRematchPending && mGameComp->resultsAnnounced()) {
            // Declining a rematch leaves the table ("drop" written over "rematchRejected"):
            // the departure is that person's answer, or those who accepted wait for ever.
            startRematchNow();
            return;
        }
        if (mNumOfActivePlayers <= 0) {
            return;
        }
        if (mNumOfActivePlayers == 1 && !(mGameComp->gameMode() == GameMode::MULTIPLAYER &&
                                          mGameComp->totalPlayers() >= 2)) {
            return;
        }
        if (seat != nullptr && seat->hasTurn) {
            setNextTurn(seat->id);
        }
        return;
    }
    // "gameover" was written at the end of the person's last game; when the room was
    // seated again since, the person leaves a game under way, as one who lost the
    // connection does.
    const bool leavesAGameUnderWay = mSeated && seat != nullptr && !mGameComp->resultsAnnounced();
    if (contains(reason, "gameover") && !leavesAGameUnderWay) {
        if (mLobby->rematchRequested()) {
            startRematchNow();
        }
        return;
    }
    if (contains(reason, "rematch") && !leavesAGameUnderWay) {
        startRematchNow();
        return;
    }
    if (mNumOfActivePlayers <= 0) {
        if (!mGameComp->gameBegun()) {
            // A bot-filled table plays on this device alone: staying in the room would
            // let a later seating of the room move its seats as well.
            mLobby->startFakeMultiPlayerGame();
            disconnect("", false);
        }
        return;
    }
    onSeatLeftToComputer(seat, actor);
}

void NetManager::onPlayerLeftWaitingRoom(long long actor) {
    // Nobody is counted at the table before it is seated, so a departure says nothing about
    // the people still waiting: someone who looked in and left, or pressed quit while
    // waiting, leaves the others waiting together. The wait decides, as for any table: the
    // master client's 20 s (taken over by the next one when it leaves) seat whoever is
    // there, or give one left alone a bot-filled table; a private table waits for friends.
    app().log().info("actor {} left before the table was seated; {} still wait", actor, roomPlayerCount());
}

void NetManager::onSeatLeftToComputer(const TableSeat* seat, long long actor) {
    const GameMode mode = mGameComp->gameMode();
    // A private table drops the seat rather than playing it; once declarations are under
    // way the master client lays its hand down instead (the successor, when the master
    // client is the one gone), and every client must take that declaration from it.
    const bool declaring = declarationsUnderWay();
    if (seat != nullptr && (mode != GameMode::PRIVATE_TABLE || (declaring && !seat->computerPlayed))) {
        mGameComp->changePlayerState(seat->id, true);
    }
    const bool rematchPending = mLobby->rematchRequested();
    const bool masterDropsIt = mode == GameMode::PRIVATE_TABLE && seat != nullptr && seat->computerPlayed &&
                               actor != mClient->room().master && mGameComp->gameBegun() &&
                               !mGameComp->resultsAnnounced();
    if (!rematchPending && !masterDropsIt) {
        mGameComp->opponentLeftTable(NetIdentity{actor, ""});
    }
    if (mode == GameMode::PRIVATE_TABLE) {
        if (rematchPending) {
            startRematchNow();
        } else if (masterDropsIt) {
            // The master client plays the seat (its person was in the background) and may
            // have moved for it before it saw the departure: every client drops the seat
            // where the master client's moves say so, or their tables part.
            if (isMasterClient()) {
                send(PlayerGone{seat->id});
            }
        } else if (seat != nullptr && actor == mClient->room().master) {
            mSeatLeftByMaster = seat->id;
        } else {
            restartPrivateTurnAfterDeparture(seat == nullptr ? 0 : seat->id);
        }
        return;
    }
    if (mode == GameMode::MULTIPLAYER && seat != nullptr) {
        if (actor == mClient->room().master) {
            // The master client itself left: the service names the next one right after
            // the departure, and that client re-starts the turn then.
            mSeatLeftByMaster = seat->id;
            return;
        }
        restartAfterDeparture(seat->id);
    }
}

void NetManager::restartPrivateTurnAfterDeparture(int seatId) {
    if (!isMasterClient() || declarationsUnderWay()) {
        return; // declarations under way: no more turns
    }
    if (mTurnGiven) {
        const int current = mGameComp->currentPlayerTurn();
        if (seatId != 0 && current == seatId) {
            processTurn(seatId); // the dropped seat is skipped
        } else if (turnAwaitsOnlyThePassing()) {
            processTurn(current);
        }
    } else if (dealAcknowledged()) {
        setTurn();
    }
}

void NetManager::restartAfterDeparture(int seatId) {
    // The seat as the table holds it now, played by the computer.
    const std::vector<TableSeat> seats = mGameComp->seats();
    if (const TableSeat* now = findSeat(seats, seatId)) {
        handlePlayerLeftinMultiplayerMode(*now);
    }
}

void NetManager::onMasterClientChanged(long long actor) {
    app().log().info("the master client is now actor {}", actor);
    mRoleHandedTo = 0;
    if (actor == localActor() && waitingForPlayers() && !isInvoking("startWaitTimer")) {
        // The room's master left before the table filled (people who played the room's
        // last game leave it one by one): this client waits for the table now, or it would
        // wait for ever.
        mTimer = 0;
        invoke("startWaitTimer", [this] { startWaitTimer(); }, 1.0);
    }
    if (actor == localActor() && mSeated && mGameComp != nullptr && mGameComp->gameBegun()) {
        takeOverAsMaster();
        owePeopleBackTheTable();
    }
    if (mGameComp != nullptr && mGameComp->gameBegun()) {
        acknowledgeDealAgain(actor);
    }
    const int seatId = mSeatLeftByMaster;
    mSeatLeftByMaster = 0;
    if (seatId != 0 && mGameComp != nullptr && mGameComp->gameMode() == GameMode::MULTIPLAYER) {
        restartAfterDeparture(seatId);
    } else if (seatId != 0 && mGameComp != nullptr && isDropped(seatId)) {
        restartAfterDeparture(seatId); // a private table keeps the seat for its person too
    } else if (seatId != 0 && mGameComp != nullptr && mGameComp->gameMode() == GameMode::PRIVATE_TABLE) {
        restartPrivateTurnAfterDeparture(seatId);
    }
}

void NetManager::takeOverAsMaster() {
    // The role came to this client mid-game: the watch over the seats is its own now, and
    // a seat the computer plays that holds the turn (the old master client went to the
    // background in its own turn, and said so before handing the role over) is played at
    // once; nobody else would.
    if (mGameComp->resultsAnnounced()) {
        return; // the game is over: the old master client left for its next table
    }
    if (declarationsUnderWay()) {
        // The old master client may have gone before it laid down the seats that were its
        // to declare (its own among them, computer-played since its departure), or before
        // it announced: that is this client's to do now.
        mGameComp->declareFakePlayerMelds(0.0);
        mGameComp->announceIfAllDeclared();
        if (!isInvoking("stalledDeclarations")) {
            invoke("stalledDeclarations", [this] { onStalledDeclarations(); }, stallSeconds());
        }
        return;
    }
    if (!mTurnGiven) {
        // The deal acknowledgements went to the old master client: the others send theirs
        // again as they read of the change, and the wait for them starts over from here.
        cancelInvoke("stalledDeal");
        invoke("stalledDeal", [this] { onStalledDeal(); }, stallSeconds());
        return;
    }
    if (!isInvoking("stalledTurn")) {
        invoke("stalledTurn", [this] { onStalledTurn(); }, stallSeconds());
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, mGameComp->currentPlayerTurn());
    if (seat != nullptr && seat->hasTurn && seat->computerPlayed && mSeatLeftByMaster == 0) {
        playComputerSeat(seat->id);
    }
}

bool NetManager::waitingForPlayers() const {
    return mGameComp != nullptr && mGameComp->gameMode() == GameMode::MULTIPLAYER && mClient->inRoom() &&
           !mGameComp->gameBegun() && mNumOfActivePlayers < MIN_PLAYERS;
}

bool NetManager::turnAwaitsOnlyThePassing() const {
    // Every remaining client acknowledged the discard (the departed one's was missing),
    // or the turn ended with nothing counted and no seat holding the turn.
    const std::vector<TableSeat> seats = mGameComp->seats();
    const bool anyTurn =
        std::any_of(seats.begin(), seats.end(), [](const TableSeat& s) { return s.hasTurn; });
    return mCardDiscarded.count() >= getAckReqdCount() ||
           (mCardAddedAck.count() == 0 && !anyTurn && mCardDiscarded.count() == 0);
}

void NetManager::handlePlayerLeftinMultiplayerMode(const TableSeat& seat) {
    if (!isMasterClient()) {
        return;
    }
    if (!mTurnGiven) {
        // Before the first turn only the deal acknowledgements decide, so exactly one
        // first turn is given.
        if (dealAcknowledged()) {
            setTurn();
        }
        return;
    }
    if (turnAwaitsOnlyThePassing()) {
        processTurn(mGameComp->currentPlayerTurn());
    }
    if (mCardDiscarded.count() != 0 || declarationsUnderWay()) {
        return;
    }
    if (seat.hasTurn) {
        playComputerSeat(seat.id);
        return;
    }
    playComputerSeat(mGameComp->currentPlayerTurn());
}

void NetManager::startRematchSoon() {
    mNoOfResponsesReceived = 0;
    // Settled: later answers (or repeats) start nothing more.
    mRematchPending = false;
    invoke("startRematch", [this] { startRematchWithEveryoneBack(); }, 2.0);
}

void NetManager::startRematchNow() {
    if (mNoOfResponsesReceived < getAckReqdCount()) {
        return;
    }
    if (mNoOfRematchAccepted > 1 && mNoOfRematchAccepted == roomPlayerCount()) {
        if (isMasterClient()) {
            startRematchSoon();
        }
    } else if (mNoOfRematchAccepted == 1) {
        mLobby->allDeclinedRematch();
    }
}

} // namespace velmora
