// A seat that stalls the table: a person who stays connected but never plays the turn,
// never acknowledges a move or the deal, or never declares after a show. The master client
// gives every seat the turn time and a grace; past it the seat is treated as gone, as the
// room service's own time-outs would treat a silent client: the computer plays it, and its
// missing acknowledgements are no longer waited for. Every other client takes the master
// client's moves for such a seat once the turn (or the declarations) has run the turn time
// on its own clock, and from then on plays the seat as computer-played too.
#include "engine/App.h"
#include "net/NetManager.h"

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
    mTurnSeenAt = app().clock().time();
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
    if (!seat.computerPlayed && !seat.dropped) {
        mGameComp->changePlayerState(seat.id, true);
    }
}

void NetManager::onSeatRemovedInPlace(int seatId) {
    mNumOfPlayersDeclared = 0;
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
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.actor != 0 && seat.actor != localActor() && !seat.dropped && !mDealAck.has(seat.actor)) {
            app().log().warn("actor {} has not acknowledged the deal in {} s; the computer plays seat {}",
                             seat.actor, stallSeconds(), seat.id);
            treatAsGone(seat);
        }
    }
    setTurn();
}

void NetManager::onStalledTurn() {
    if (!isMasterClient() || !mSeated || mNumOfPlayersDeclared > 0) {
        return;
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const int current = mGameComp->currentPlayerTurn();
    const TableSeat* seat = findSeat(seats, current);
    if (seat == nullptr || seat->dropped) {
        return;
    }
    if (seat->hasTurn && !seat->computerPlayed && seat->actor != localActor()) {
        app().log().warn("seat {} has not played its turn in {} s; the computer plays it", seat->id,
                         stallSeconds());
        treatAsGone(*seat);
        playComputerSeat(seat->id);
    } else if (!seat->hasTurn || (seat->computerPlayed && seat->hasDrawn)) {
        // The move was made; some client has not acknowledged it.
        const bool discarded = !seat->hasTurn;
        const AckCount& counted = discarded ? mCardDiscarded : mCardAddedAck;
        for (const TableSeat& other : seats) {
            if (other.actor != 0 && other.actor != localActor() && !other.dropped && !counted.has(other.actor) &&
                mClient->room().player(other.actor) != nullptr) {
                app().log().warn("actor {} has not acknowledged the {} of seat {} in {} s; the computer plays "
                                 "seat {}", other.actor, discarded ? "discard" : "draw", seat->id, stallSeconds(),
                                 other.id);
                treatAsGone(other);
            }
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
    if (!isMasterClient() || mNumOfPlayersDeclared == 0) {
        return;
    }
    bool tookOver = false;
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.actor != 0 && seat.actor != localActor() && !seat.dropped && !seat.computerPlayed) {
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

void NetManager::adoptSeatTakenOverByMaster(const TableMessage& message, long long from) {
    if (from != mClient->room().master || from == localActor()) {
        return;
    }
    const bool declaration = std::holds_alternative<DeclarePlayer>(message);
    const bool move = declaration || std::holds_alternative<OnNewCardTaken>(message) ||
                      std::holds_alternative<OnDiscardCardTaken>(message) ||
                      std::holds_alternative<OnCardDroppedByOtherPlayer>(message);
    const std::optional<int> id = seatOf(message);
    if (!move || !id) {
        return;
    }
    const std::vector<TableSeat> seats = mGameComp->seats();
    const TableSeat* seat = findSeat(seats, *id);
    if (seat == nullptr || seat->computerPlayed || seat->dropped || seat->actor == 0 || seat->actor == from) {
        return;
    }
    const double now = app().clock().time();
    const double running = declaration ? (mDeclaringSince ? now - *mDeclaringSince : -1.0) : now - mTurnSeenAt;
    if (running < mGameComp->turnSeconds()) {
        return; // not yet the seat's time: the sender rules refuse it
    }
    app().log().warn("seat {} ran past the turn time; the master client's computer plays it", seat->id);
    treatAsGone(*seat);
}

} // namespace velmora
