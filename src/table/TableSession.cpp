// Moves in, refusals logged, events out.
#include "table/TableSession.h"

#include "engine/Log.h"

#include <utility>

namespace velmora {

namespace {

// The plays that submit() refuses while the seat is played elsewhere; any other kind goes straight
// to the model.
bool isOwnPlay(MoveKind kind) {
    return kind == MoveKind::DrawFromStock || kind == MoveKind::TakeOpenCard || kind == MoveKind::Discard ||
           kind == MoveKind::Show;
}

} // namespace

TableEvents TableSession::startGame(const std::vector<int>& seatIds, const std::vector<CardId>& shoe,
                                    std::vector<int> shoeOrder, int firstSeat) {
    // Events still queued from the previous game are dropped, so a later settle() cannot deliver
    // them into this one.
    mUnsettled.clear();
    return mModel.startGame(seatIds, shoe, std::move(shoeOrder), firstSeat);
}

void TableSession::logRefusal(const Move& move, const Refusal& refused) const {
    if (mLog != nullptr) {
        mLog->info("table: {} by seat {} refused: {}", toString(move.mKind), move.mSeat, refused.mReason);
    }
}

void TableSession::clear() {
    mModel = TableModel{};
    mUnsettled.clear();
}

void TableSession::restore(TableModel model) {
    mModel = std::move(model);
    mUnsettled.clear();
}

// The queue is emptied before the first emit, so a settle() called by a subscriber finds only
// events queued since.
void TableSession::settle() {
    // A subscriber's own move (made while it is told) settles later, after these.
    const TableEvents events = std::exchange(mUnsettled, {});
    for (const TableEvent& event : events) {
        mSettled.emit(event);
    }
}

MoveResult TableSession::submit(const Move& requested) {
    Move move = requested;
    // With no scope open both tests are false, and the move keeps the origin it came with.
    if (mScopeOrigin == MoveOrigin::Remote ||
        (mScopeOrigin.has_value() && requested.mOrigin == MoveOrigin::LocalPerson)) {
        move.mOrigin = *mScopeOrigin;
    }
    // The stamped origin is tested, so a play applied inside a Remote scope passes even for a seat
    // the predicate names.
    if (move.mOrigin != MoveOrigin::Remote && isOwnPlay(move.mKind) && mPlayedElsewhere &&
        mPlayedElsewhere(move.mSeat)) {
        const Refusal refused{refusal::playedByMaster, "the seat is played by the master client meanwhile"};
        logRefusal(move, refused);
        return MoveResult(refused);
    }
    MoveResult result = mModel.apply(move);
    if (!result) {
        logRefusal(move, result.refusal());
        return result;
    }
    // Queued before the emits: a subscriber that submits a further move gets its events placed
    // behind these.
    mUnsettled.insert(mUnsettled.end(), result.events().begin(), result.events().end());
    for (const TableEvent& event : result.events()) {
        mEvents.emit(event);
    }
    return result;
}

} // namespace velmora
