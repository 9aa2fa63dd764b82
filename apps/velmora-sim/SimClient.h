// One client of the online simulator: its own headless app at an online table, its local
// seat played by the local bot, its frames stepped while its virtual time is behind speed
// times the real time since it started. It notes when each discard and turn reached its
// table (real time) and hands over each game's trace once its results are out.
#pragma once

#include "CuttableTransports.h"
#include "OnlineSimRunner.h"

#include "engine/App.h"
#include "table/TraceWriter.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
class GameManager;
}

namespace velmora::sim {

using SimClock = std::chrono::steady_clock;

double secondsSince(SimClock::time_point start);

class SimClient {
public:
    SimClient(int number, const OnlineSimOptions& options, const std::filesystem::path& dataFolder,
              std::uint64_t seed);

    int number() const { return mNumber; }
    engine::App& app() { return mApp; }
    GameManager* table();
    bool inRoom();

    // Steps the frames that are due; whether any was stepped. Stops at a due drop, and
    // once the game's results are out (the client then plays again elsewhere, so nothing
    // that happens later at this table belongs to its game).
    bool stepDue(double speed, SimClock::time_point runStart);
    // When the next frame is due in real time.
    SimClock::time_point nextFrameDue(double speed);

    // Left: the client's app came back from the background later than the table allowed
    // and was sent away with the dialog that says so, or its network was cut for longer
    // than the room keeps its seat; it did not stay, so its game is not a failure (and not
    // compared).
    enum class GameState { Playing, Finished, Failed, Left };
    GameState gameState();

    // The game's lines taken out of the trace: all of them written to the client's file;
    // those up to its results are what the table's clients must agree on (a line after
    // them belongs to a game in the same room that this client leaves). A client that got
    // the table back by a resync agrees only from there on: see fromResync().
    std::vector<nlohmann::json> takeTrace(std::ostream* file);
    // The game last taken began, for this client, at a resync (after a cut or a pause).
    bool fromResync() const { return mFromResync; }
    // Cuts of this client's network that ended with it back in its seat (a resync).
    int cutsBack() const { return mCutsBack; }
    // When this client's table saw each discard and each turn of the game, in real time
    // (none at a bot-filled table, which sends nothing over the network).
    std::vector<double> takeDiscardTimes() { return std::exchange(mDiscardTimes, {}); }
    std::vector<double> takeTurnTimes() { return std::exchange(mTurnTimes, {}); }

    // The actors of the people at the table in this game, which tell its games apart:
    // a room stays open after a game, and others may play the next one in it.
    const std::string& seatedActors() const { return mSeatedActors; }
    // This game was played at a bot-filled table: a table of this client alone, whatever
    // room it was in before.
    bool atBotTable() const { return mAtBotTable; }

    // Leaves the finished table for a new random one, as Play Again does.
    void startNextGame();
    // Leaves the table for good, as a person who quits does: the others read why.
    void leaveTable();

    void addFault(const ClientFault& fault);
    bool dropDue() { return mDropAt && mApp.clock().time() >= *mDropAt; }
    bool quitDue() { return mQuitAt && mApp.clock().time() >= *mQuitAt; }
    // The person presses quit: the table is left as the quit dialog leaves it, and the
    // frames run until the leaving has gone out.
    void quitTable();

    const std::string& room() const { return mRoom; }
    const std::string& lastDialogTitle() const { return mLastDialogTitle; }
    double gameVirtualSeconds() { return mApp.clock().time() - mGameVirtualStart; }
    double gameWallMs() const { return secondsSince(mGameStarted) * 1000.0; }

    // Waits for the next game in the same room (a friend after the results): the game
    // counted already, its result screen still showing until the rematch starts.
    void awaitNextGame() { mAwaitingNextGame = true; }
    bool awaitingNextGame();

    int mGamesPlayed = 0;
    std::ofstream mTraceFile;

private:
    // Reads the trace lines the last frame wrote: the moment of each discard and turn, and
    // whether the results are out.
    void noteNewTraceLines(double now);
    // The app goes to the background when a pause starts and comes back when it ends;
    // the network goes when a cut starts and comes back when it ends.
    void applyPause();
    void applyCut();

    int mNumber;
    // Before the app, whose table may still trace while it goes.
    std::ostringstream mTraceText;
    TraceWriter mTrace{mTraceText, [this] { return mApp.clock().time(); }};
    engine::App mApp;
    SimClock::time_point mStarted;
    SimClock::time_point mGameStarted;
    double mGameVirtualStart = 0.0;
    std::string mRoom;
    std::string mSeatedActors;
    std::optional<double> mDropAt;
    std::optional<double> mQuitAt;
    std::vector<ClientFault> mPauses;
    bool mPaused = false;
    std::vector<ClientFault> mCuts;
    std::shared_ptr<CuttableNetwork> mNetwork = std::make_shared<CuttableNetwork>();
    int mCutsAwaitingSeat = 0; // cuts begun since the last resync
    int mCutsBack = 0;
    bool mFromResync = false;
    std::size_t mScanned = 0; // trace text read by noteNewTraceLines
    bool mResultsSeen = false;
    std::vector<double> mDiscardTimes;
    std::vector<double> mTurnTimes;
    bool mAtBotTable = false; // this game's seats are the local person and the computer
    bool mAwaitingNextGame = false;
    std::string mLastDialogTitle; // of the last dialog the trace showed
};

} // namespace velmora::sim
