/*
 * Looks up the current table each frame and acts on changes rather than states: a result screen
 * that has just opened counts one game, and a new room or actor writes one trace record. The game
 * count carries on from table to table.
 */
#include "TableWatch.h"

#include "engine/App.h"
#include "net/NetManager.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"
#include "table/TraceWriter.h"
#include "ui/ResultScreen.h"

namespace velmora::app {

void TableWatch::update() {
    GameManager* table = GameManager::instance(app());
    if (table == nullptr) {
        return;
    }
    if (table != mTable.get()) {
        mTable = table; // a table of a new scene: its result screen starts closed
        mResultsShowing = false;
    }
    noteRoom(*table);
    ResultScreen* screen = table->mResultScreen.get();
    const bool showing = screen != nullptr && screen->isShowing;
    const bool opened = showing && !mResultsShowing;
    mResultsShowing = showing;
    if (!opened) {
        return;
    }
    ++mGamesEnded;
    // The count already includes this game: with 3 wanted, the press follows games 1 and 2 but not
    // 3, and with 0 wanted it never comes.
    if (mPressesPlayAgain && mGamesWanted > mGamesEnded &&
        app().context<GameContext>().mGameMode == GameMode::OFFLINE) {
        screen->StartNewGame();
    }
}

void TableWatch::noteRoom(GameManager& table) {
    if (mTrace == nullptr || table.mNetMgr == nullptr || !table.mNetMgr->roomClient().inRoom()) {
        return;
    }
    const rooms::RoomClient& client = table.mNetMgr->roomClient();
    // Joining the same room again as another actor is written anew.
    if (client.room().name == mRoom && client.localActor() == mActor) {
        return;
    }
    mRoom = client.room().name;
    mActor = client.localActor();
    TraceWriter::Fields fields = TraceWriter::Fields::object();
    fields["name"] = mRoom;
    fields["actor"] = mActor;
    fields["master"] = client.isMaster();
    mTrace->write("room", fields);
}

} // namespace velmora::app
