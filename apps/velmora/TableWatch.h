// What the velmora program follows of the tables it runs, once a frame: the games that
// reached their results (so a run can stop after a number of them), PLAY AGAIN at an
// offline table whose local seat nobody sits at (the bot, the turn timer), and each room
// the table joins, written to the trace as "room" {`name`, `actor`, `master`} so the
// traces of several programs at one online table can be told apart and lined up. Put it
// on an object that survives scene loads.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace velmora {

class GameManager;
class TraceWriter;

namespace app {

class TableWatch : public engine::Component {
public:
    TraceWriter* mTrace = nullptr;
    int mGamesWanted = 0; // 0: no limit
    // While fewer games than wanted have ended, a finished offline table starts the next
    // one as PLAY AGAIN does (a person presses it themselves).
    bool mPressesPlayAgain = false;

    // Games whose result screen opened, at every table of the run.
    int gamesEnded() const { return mGamesEnded; }
    bool allGamesPlayed() const { return mGamesWanted > 0 && mGamesEnded >= mGamesWanted; }

protected:
    void update() override;

private:
    void noteRoom(GameManager& table);

    engine::Handle<GameManager> mTable;
    bool mResultsShowing = false;
    int mGamesEnded = 0;
    std::string mRoom; // the room noted last, with the local actor in it
    long long mActor = 0;
};

} // namespace app
} // namespace velmora
