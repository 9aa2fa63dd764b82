// The one way in to the running game's table model, and the one way out: every move of
// every seat (a gesture, the turn timer, a computer seat, the local bot, a table message
// of another client) is submitted here; an accepted move's events go, in order, to the
// subscribers of events() at once, and to those of settled() once the operation that made
// the move has played it on screen (settle()). Online sync listens there: a message sent
// to all reaches its own sender within the send, which must find its table settled.
// GameManager holds one session per scene run.
//
// A table message of another client is applied inside a RemoteScope: every move made
// while it runs is that client's (or follows from it on every client alike), so it is
// stamped MoveOrigin::Remote and is not told to the other clients again.
#pragma once

#include "engine/Signal.h"
#include "table/model/TableModel.h"

#include <functional>
#include <optional>

namespace velmora {

namespace engine {
class Log;
}

class TableSession {
public:
    // Where refusals are logged (none before the table is in a scene).
    void setLog(engine::Log& log) { mLog = &log; }

    const TableModel& model() const { return mModel; }

    // A new game on the table (TableModel::startGame); its deal is not delivered as events.
    TableEvents startGame(const std::vector<int>& seatIds, const std::vector<CardId>& shoe,
                          std::vector<int> shoeOrder, int firstSeat);
    // No game on the table any more (between games, and when the table is cleared).
    void clear();
    // The game goes on from a table rebuilt elsewhere (a person back after a dropped
    // connection gets the whole table from the master client); nothing is delivered.
    void restore(TableModel model);
    // Moves are accepted that the operation making them has not settled yet (so online
    // sync has not sent them to the other clients either), and their events.
    bool hasUnsettled() const { return !mUnsettled.empty(); }
    const TableEvents& unsettled() const { return mUnsettled; }

    // Applies the move: a refusal is logged with its reason and changes nothing; the events
    // of an accepted move reach every subscriber before submit returns.
    MoveResult submit(const Move& move);

    engine::Signal<const TableEvent&>& events() { return mEvents; }
    engine::Signal<const TableEvent&>& settled() { return mSettled; }
    // Hands the events accepted since the last settle to the subscribers of settled().
    void settle();

    // Online, while the master client's computer plays the local seat (its app was in the
    // background), this client's own draws, discards and shows for it are refused: every
    // other client would refuse them. The predicate names such a seat.
    void setPlayedElsewhere(std::function<bool(int seat)> playedElsewhere) {
        mPlayedElsewhere = std::move(playedElsewhere);
    }

    // Every move submitted while the scope lives is made by `origin`: a move that names no
    // origin of its own (LocalPerson, the gestures' default) takes the scope's, so the turn
    // timer and the local bot can play through the person's gestures and still be told
    // apart. Inside a Remote scope every move is Remote, whatever it or an inner scope says.
    // Scopes nest; never keep one across a co_await (it would stamp other routines' moves).
    class [[nodiscard]] OriginScope {
    public:
        OriginScope(TableSession& session, MoveOrigin origin) : mSession(session), mOuter(session.mScopeOrigin) {
            if (mOuter != MoveOrigin::Remote) {
                session.mScopeOrigin = origin;
            }
        }
        ~OriginScope() { mSession.mScopeOrigin = mOuter; }
        OriginScope(const OriginScope&) = delete;
        OriginScope& operator=(const OriginScope&) = delete;

    private:
        TableSession& mSession;
        std::optional<MoveOrigin> mOuter;
    };
    using RemoteScope = OriginScope;
    OriginScope madeBy(MoveOrigin origin) { return OriginScope(*this, origin); }
    RemoteScope applyingRemote() { return madeBy(MoveOrigin::Remote); }
    // A table message of another client is being applied.
    bool remote() const { return mScopeOrigin == MoveOrigin::Remote; }

private:
    void logRefusal(const Move& move, const Refusal& refused) const;

    engine::Log* mLog = nullptr;
    TableModel mModel;
    engine::Signal<const TableEvent&> mEvents;
    engine::Signal<const TableEvent&> mSettled;
    TableEvents mUnsettled;
    std::function<bool(int)> mPlayedElsewhere;
    std::optional<MoveOrigin> mScopeOrigin; // none outside every scope
};

} // namespace velmora
