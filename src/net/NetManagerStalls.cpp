// A seat that stalls the table: a person who stays connected but never plays the turn,
// never acknowledges a move or the deal, or never declares after a show. The master client
// gives every seat the turn time and a grace; past it the seat is treated as gone, as the
// room service's own time-outs would treat a silent client, and the master client tells
// every client so ("playerGone") before it makes any move for the seat: at a random
// table the computer plays the seat from then on, at a private table the seat is dropped
// as a friend's departure drops it. Either way its missing acknowledgements are no longer
// waited for, and the silent person's own client, when it runs again, leaves the table.
#include "core/GameMode.h"
#include "engine/App.h"
#include "net/NetManager.h"
#include "net/OnlineDialogTexts.h"

#include <algorithm>

namespace velmora {

namespace {

// Beyond the turn time before the master client steps in: a person's own time-out plays
// the turn at the turn time, and its messages need a moment to arrive.
constexpr double STALL_GRACE_SECONDS = 5.0;

} // namespace

double NetManager::stallSeconds() const {
    return mGameComp->turnSeconds() + STALL_GRACE_SECONDS;
}

void NetManager::watchTurn() {
    mDeclaringSince.reset();
    cancelInvoke("stalledDeclarations");
    cancelInvoke("stalledDeal");
    cancelInvoke("stalledTurn");
    if (isMasterClient()) {
        invoke("stalledTurn", [this] { onStalledTurn(); }, stallSeconds());
    }
}

void NetManager::watchDeal() {
    cancelInvoke("stalledDeal");
    if (isMasterClient()) {
        invoke("stalledDeal", [this] { onStalledDeal(); }, stallSeconds());
    }
}

void NetManager::watchDeclarations() {
    if (mDeclaringSince) {
        return;
    }
    mDeclaringSince = app().clock().time();
    cancelInvoke("stalledTurn");
    if (isMasterClient()) {
        invoke("stalledDeclarations", [this] { onStalledDeclarations(); }, stallSeconds());
    }
}

void NetManager::stopWatching() {
    cancelInvoke("stalledTurn");
    cancelInvoke("stalledDeal");
    cancelInvoke("stalledDeclarations");
    mDeclaringSince.reset();
    mStalledActors.clear();
    mAwayActors.clear();
}

bool NetManager::isStalled(long long actor) const {
    return std::find(mStalledActors.begin(), mStalledActors.end(), actor) != mStalledActors.end();
}

bool NetManager::isAway(long long actor) const {
    return std::find(mAwayActors.begin(), mAwayActors.end(), actor) != mAwayActors.end();
}

void NetManager::treatAsGone(const TableSeat& seat) {
    if (!isStalled(seat.actor)) {
        mStalledActors.push_back(seat.actor);
    }
    // Every client must take the seat from its person at the same point of the game, so
    // the master client says so, ahead of the moves it then makes for the seat.
    if (isMasterClient() && !seat.computerPlayed && !seat.dropped) {
        send(PlayerGone{seat.id});
    }
}

void NetManager::onSeatRemovedInPlace(int seatId) {
    mDeclaringSince.reset();
    cancelInvoke("stalledDeclarations");
    const std::vector<TableSeat> seats = mGameComp->seats();
    if (const TableSeat* seat = findSeat(seats, seatId); seat != nullptr && seat->actor != 0) {
        treatAsGone(*seat);
    }
    if (isMasterClient()) {
        setNextTurn(seatId);
    }
}

void NetManager::moveOnIfAcknowledged(int seatId) {
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, seatId);
    if (seat == nullptr) {
        return;
    }
    if (!seat->hasTurn && mCardDiscarded.count() > 0 && mCardDiscarded.count() >= getAckReqdCount()) {
        mCardDiscarded.reset();
        setNextTurn(seatId);
    } else if (seat->hasTurn && seat->computerPlayed && seat->hasDrawn && mCardAddedAck.count() > 0 &&
               mCardAddedAck.count() >= getAckReqdCount()) {
        mCardAddedAck.reset();
        makeComputerDiscard(seatId);
    }
}

void NetManager::onStalledDeal() {
    if (!isMasterClient() || mTurnGiven || !mSeated) {
        return;
    }
    std::vector<TableSeat> silent;
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.actor != 0 && seat.actor != localActor() && !seat.dropped && !mDealAck.has(seat.actor)) {
            app().log().warn("actor {} has not acknowledged the deal in {} s; seat {} is waited for no more",
                             seat.actor, stallSeconds(), seat.id);
            silent.push_back(seat);
        }
    }
    for (const TableSeat& seat : silent) {
        treatAsGone(seat);
    }
    setTurn();
}

void NetManager::onStalledTurn() {
    if (!isMasterClient() || !mSeated || declarationsUnderWay()) {
        return;
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const int current = mGameComp->currentPlayerTurn();
    const TableSeat* seat = findSeat(seats, current);
    if (seat == nullptr || seat->dropped) {
        return;
    }
    if (seat->hasTurn && !seat->computerPlayed && seat->actor != localActor()) {
        app().log().warn("seat {} has not played its turn in {} s; it is waited for no more", seat->id,
                         stallSeconds());
        treatAsGone(*seat);
        playComputerSeat(seat->id);
    } else if (!seat->hasTurn || (seat->computerPlayed && seat->hasDrawn)) {
        // The move was made; some client has not acknowledged it.
        const bool discarded = !seat->hasTurn;
        const AckCount& counted = discarded ? mCardDiscarded : mCardAddedAck;
        // All of them first: treating one as gone may complete the count and pass the turn,
        // which starts the counts of the next move.
        std::vector<TableSeat> silent;
        for (const TableSeat& other : seats) {
            if (other.actor != 0 && other.actor != localActor() && !other.dropped && !counted.has(other.actor) &&
                mClient->room().player(other.actor) != nullptr) {
                app().log().warn("actor {} has not acknowledged the {} of seat {} in {} s; seat {} is waited "
                                 "for no more", other.actor, discarded ? "discard" : "draw", seat->id,
                                 stallSeconds(), other.id);
                silent.push_back(other);
            }
        }
        for (const TableSeat& other : silent) {
            treatAsGone(other);
        }
        moveOnIfAcknowledged(current);
    } else if (seat->computerPlayed) {
        playComputerSeat(seat->id);
    }
    if (!isInvoking("stalledTurn")) {
        // Whatever comes next in this turn gets the same time.
        invoke("stalledTurn", [this] { onStalledTurn(); }, stallSeconds());
    }
}

void NetManager::onStalledDeclarations() {
    if (!isMasterClient() || !declarationsUnderWay()) {
        return;
    }
    bool tookOver = false;
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.actor != 0 && seat.actor != localActor() && !seat.dropped && !seat.computerPlayed &&
            !seat.declared) {
            treatAsGone(seat);
            tookOver = true;
        }
    }
    if (tookOver) {
        // The computer declares every computer-played seat that has not declared yet.
        app().log().warn("declarations incomplete after {} s; the computer declares the seats left",
                         stallSeconds());
        mGameComp->declareFakePlayerMelds(0.0);
    }
}

void NetManager::handle(const PlayerGone& message, long long from) {
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, message.playerId);
    if (!mGameComp->gameBegun() || mGameComp->resultsAnnounced() || seat == nullptr || seat->actor == 0 ||
        seat->dropped) {
        app().log().warn("a stall of seat {} from actor {} ignored: no person's hand in play there",
                         message.playerId, from);
        return;
    }
    if (!isStalled(seat->actor)) {
        mStalledActors.push_back(seat->actor);
    }
    const bool privateTable = mGameComp->gameMode() == GameMode::PRIVATE_TABLE;
    if (seat->actor == localActor()) {
        // This app ran no frame for longer than the turn time and its grace: the table went
        // on without it, so it leaves, as one back from the background too late does.
        app().log().warn("this client went silent past the turn time; the master client took its seat");
        setLeavingReason(privateTable ? "drop" : "switchtoai");
        mLobby->onConnectionFailed(privateTable ? PRIVATE_HAND_DROPPED_TEXT : LEFT_TABLE_TEXT);
        leaveRoom();
        return;
    }
    if (!privateTable) {
        app().log().warn("seat {} is waited for no more; the master client's computer plays it", seat->id);
        if (!seat->computerPlayed) {
            mGameComp->changePlayerState(seat->id, true);
        }
        return;
    }
    app().log().warn("seat {} is waited for no more; its hand is dropped", seat->id);
    if (declarationsUnderWay() && !seat->computerPlayed) {
        // Declarations are under way: the hand is not dropped but laid down by the master
        // client, whose declaration for the seat every client must take.
        mGameComp->changePlayerState(seat->id, true);
    }
    mGameComp->opponentLeftTable(NetIdentity{seat->actor, ""});
    restartPrivateTurnAfterDeparture(seat->id);
}

} // namespace velmora
