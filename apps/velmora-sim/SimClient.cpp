/*
 * Runs one headless app as a player at online tables, keeping its virtual clock in step with real
 * time. Each frame first applies the pauses and cuts that are due, then steps the app, whose table
 * writes trace lines into a text buffer that is scanned at once for discards, turns, dialogs and
 * results. Seen results stop the stepping until the trace is taken, which empties the buffer and
 * reduces it to the events the table's clients compare. Only then can the next game begin, at a
 * new table or as a rematch in the same room.
 */
#include "SimClient.h"

#include "engine/headless/HeadlessBackend.h"
#include "engine/SceneObject.h"
#include "net/NetManager.h"
#include "net/OnlineDialogTexts.h"
#include "net/RoomSettings.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "table/GameManager.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TraceAgreement.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace velmora::sim {

namespace {

// Far beyond any online game with its waits (minutes); reaching it means the game could
// not end, which is reported for that client instead of running for ever.
constexpr double SAFETY_STOP_SECONDS = 30.0 * 60.0;
// Frames one client steps before the others get their turn.
constexpr int FRAMES_PER_ROUND = 8;

} // namespace

double secondsSince(SimClock::time_point start) {
    return std::chrono::duration<double>(SimClock::now() - start).count();
}

// The settings, the shared context and the trace hooks are in place before the scene loads, so the
// first table already finds them. The hooks keep a pointer to this object's trace writer, so the
// client must stay at the address where it was built.
SimClient::SimClient(int number, const OnlineSimOptions& options, const std::filesystem::path& dataFolder,
                     std::uint64_t seed)
    : mNumber(number), mApp("velmora-sim-" + std::to_string(number)) {
    mApp.log().setEnabled(options.mLog);
    mApp.setDataFolder(dataFolder);
    mApp.random().seed(seed);
    mApp.settings().set(ROOMS_ADDRESS_KEY, options.mAddress);
    // The lambda holds its own share of the network, as the member is destroyed before the app and
    // the app may still keep the lambda then.
    mApp.context<RoomTransportSource>().mMake = [network = mNetwork] { return network->makeTransports(); };
    GameContext& shared = mApp.context<GameContext>();
    shared.mGameMode = options.mFriends ? GameMode::PRIVATE_TABLE : GameMode::MULTIPLAYER;
    shared.mDeviceReachable = true; // the next game looks for a table again
    shared.mTotalPlayers = options.mPlayers;
    shared.mStartingLineup = options.mPlayers;
    engine::SceneObject& program = mApp.createObject("Program");
    program.setSurvivesSceneLoad(true);
    auto& hooks = program.addComponent<TableHooks>();
    hooks.mTrace = &mTrace;
    hooks.mSeed = seed;
    program.addComponent<LocalBot>();
    scenes::registerGameScene4P(mApp);
    mApp.loadScene(scenes::GAME_SCENE);
    mApp.step();
    // The real clock starts after the first step, so the time spent loading the scene does not
    // count as frames to catch up on.
    mStarted = SimClock::now();
    mGameStarted = mStarted;
}

GameManager* SimClient::table() {
    return GameManager::instance(mApp);
}

bool SimClient::inRoom() {
    GameManager* seat = table();
    return seat != nullptr && seat->mNetMgr != nullptr && seat->mNetMgr->roomClient().inRoom();
}

// Virtual time owed is speed times real time: at speed 10, 3 seconds after the start, frames run
// until the clock reads 30, but at most 8 in one call. The conditions are checked before every
// frame, so a drop, a quit or the results stop the stepping at that very frame.
bool SimClient::stepDue(double speed, SimClock::time_point runStart) {
    const double due = speed * secondsSince(mStarted);
    int frames = 0;
    while (mApp.clock().time() < due && frames < FRAMES_PER_ROUND && !dropDue() && !quitDue() && !mResultsSeen) {
        applyPause();
        applyCut();
        mApp.step();
        ++frames;
        if (inRoom()) {
            // Noted while in the room, because the name is still wanted once the client has left
            // it.
            mRoom = table()->mNetMgr->roomClient().room().name;
        }
        noteNewTraceLines(secondsSince(runStart));
    }
    return frames > 0;
}

// The inverse of the sum in stepDue: a clock at 30 with speed 10 is due 3 real seconds after the
// start. The speed must not be zero.
SimClock::time_point SimClient::nextFrameDue(double speed) {
    return mStarted + std::chrono::duration_cast<SimClock::duration>(
                          std::chrono::duration<double>(mApp.clock().time() / speed));
}

// The order of the checks decides: results that are out win over a dialog showing, and a dialog
// wins over the time limit. A missing table counts as still playing.
SimClient::GameState SimClient::gameState() {
    GameManager* seat = table();
    if (seat == nullptr) {
        return GameState::Playing;
    }
    if (mResultsSeen) {
        return seat->mModelDisagreements > 0 ? GameState::Failed : GameState::Finished;
    }
    if (ResultDialog* info = seat->mInfoDialog.get(); info != nullptr && info->isShowing) {
        const auto begun = [&](const ClientFault& fault) { return mApp.clock().time() >= fault.mAt; };
        const bool pausedBefore = std::any_of(mPauses.begin(), mPauses.end(), begun);
        // A dialog excuses the client only if one of its own faults had begun by now and the title
        // fits that fault; any other dialog is a failure. The title is the last one the trace
        // showed.
        const bool sentAway = mLastDialogTitle == LEFT_TABLE_TEXT.title ||
                              mLastDialogTitle == PRIVATE_CANNOT_CONNECT_TEXT.title ||
                              mLastDialogTitle == CONNECTION_LOST_AFTER_GAME_TEXT.title;
        // A network cut for longer than the room keeps the seat ends as any lost one does.
        const bool lostByCut = std::any_of(mCuts.begin(), mCuts.end(), begun) &&
                               mLastDialogTitle == CONNECTION_FAILED_TEXT.title;
        return (pausedBefore && sentAway) || lostByCut ? GameState::Left : GameState::Failed;
    }
    if (mApp.clock().time() - mGameVirtualStart > SAFETY_STOP_SECONDS) {
        return GameState::Failed;
    }
    return GameState::Playing;
}

// Buffer, scan position and results flag are reset together: an old position would skip the start
// of the new text, and a flag left set would keep stepDue from running a frame. A malformed line
// throws here, unlike in noteNewTraceLines.
std::vector<nlohmann::json> SimClient::takeTrace(std::ostream* file) {
    const std::string text = mTraceText.str();
    mTraceText.str("");
    mScanned = 0;
    mResultsSeen = false;
    if (file != nullptr) {
        *file << text;
        file->flush();
    }
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    mSeatedActors.clear();
    while (std::getline(in, line)) {
        if (!lines.empty() && lines.back().value("ev", "") == "results") {
            break;
        }
        lines.push_back(nlohmann::json::parse(line));
        if (lines.back().value("ev", "") == "seated") {
            // Each client lists the seats from its own; the set is the same.
            std::set<long long> actors;
            for (const nlohmann::json& seat : lines.back()["seats"]) {
                actors.insert(seat.value("actor", 0LL));
            }
            mSeatedActors.clear();
            for (long long actor : actors) {
                mSeatedActors += std::to_string(actor) + " ";
            }
        }
    }
    // A room seated again starts a new game: what came before it on this table (a deal
    // the room left unplayed) is not part of the game the results end.
    for (std::size_t i = lines.size(); i > 0; --i) {
        if (lines[i - 1].value("ev", "") == "seated") {
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
            break;
        }
    }
    // A resync hands this client the table as the master holds it: what this client saw
    // before (and missed meanwhile) is not comparable, what follows is.
    mFromResync = false;
    // Here the resync line goes too, and with it any seating before it; the seated actors were
    // already gathered above.
    for (std::size_t i = lines.size(); i > 0; --i) {
        if (lines[i - 1].value("ev", "") == "resync") {
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i));
            mFromResync = true;
            break;
        }
    }
    return agreedTraceEvents(lines);
}

void SimClient::leaveTable() {
    if (GameManager* seat = table()) {
        seat->leaveOnlineTable();
    }
}

// Needs a table, and takeTrace must have run for the finished game, or the results flag still
// blocks stepDue.
void SimClient::startNextGame() {
    GameManager* seat = table();
    if (ResultScreen* screen = seat->mResultScreen.get()) {
        screen->hide();
    }
    seat->resetUIForNextGame();
    seat->startNextGame();
    // stepDue sets the name only while in a room, so the old one would otherwise stand for a game
    // that never enters one.
    mRoom.clear();
    mDiscardTimes.clear();
    mTurnTimes.clear();
    mAtBotTable = false;
    mGameStarted = SimClock::now();
    mGameVirtualStart = mApp.clock().time();
}

// Steps the app directly, since stepDue runs no frame once the quit time has come.
void SimClient::quitTable() {
    if (GameManager* seat = table()) {
        seat->quitApp();
    }
    // Frames enough for the reason and the leaving to be sent before the app goes.
    for (int frame = 0; frame < 30; ++frame) {
        mApp.step();
    }
}

// Pauses and cuts are all kept, but only the earliest drop and quit count: drops at 40 and then 25
// leave 25.
void SimClient::addFault(const ClientFault& fault) {
    if (fault.mKind == FaultKind::Pause) {
        mPauses.push_back(fault);
    } else if (fault.mKind == FaultKind::Cut) {
        mCuts.push_back(fault);
    } else if (fault.mKind == FaultKind::Quit) {
        if (!mQuitAt || fault.mAt < *mQuitAt) {
            mQuitAt = fault.mAt;
        }
    } else if (!mDropAt || fault.mAt < *mDropAt) {
        mDropAt = fault.mAt;
    }
}

// The wait ends when the result screen is gone or there is no table; the game's real and virtual
// start times are then set to this moment, so the time spent on the results is not part of the
// next game.
bool SimClient::awaitingNextGame() {
    if (mAwaitingNextGame) {
        const ResultScreen* screen = table() != nullptr ? table()->mResultScreen.get() : nullptr;
        if (screen == nullptr || !screen->isShowing) {
            mAwaitingNextGame = false;
            mGameStarted = SimClock::now();
            mGameVirtualStart = mApp.clock().time();
        }
    }
    return mAwaitingNextGame;
}

// All lines found in one call get the same time, counted from the start of the run. Events are
// told apart by plain text search, which relies on the writer putting no space after the colon.
void SimClient::noteNewTraceLines(double now) {
    const std::string_view text = mTraceText.view();
    while (mScanned < text.size()) {
        const std::size_t end = text.find('\n', mScanned);
        // A line without its end yet is left for the next call, as the scan position has not
        // moved.
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view line = text.substr(mScanned, end - mScanned);
        mScanned = end + 1;
        if (mResultsSeen) {
            // Lines after the results are passed over, so they cannot clear or add to the finished
            // game's times.
            continue;
        }
        if (line.find("\"ev\":\"discard\"") != std::string_view::npos) {
            if (!mAtBotTable) {
                mDiscardTimes.push_back(now);
            }
        } else if (line.find("\"ev\":\"turn\"") != std::string_view::npos) {
            if (!mAtBotTable) {
                mTurnTimes.push_back(now);
            }
        } else if (line.find("\"ev\":\"dialog\"") != std::string_view::npos) {
            // With exceptions off, a broken line yields a value that is no object, and the title
            // becomes empty.
            const nlohmann::json dialog = nlohmann::json::parse(line, nullptr, false);
            mLastDialogTitle = dialog.is_object() ? dialog.value("title", "") : "";
        } else if (line.find("\"ev\":\"resync\"") != std::string_view::npos) {
            // One resync settles every cut begun since the last: after two cuts without one
            // between them, it adds 2.
            mCutsBack += std::exchange(mCutsAwaitingSeat, 0);
        } else if (line.find("\"ev\":\"results\"") != std::string_view::npos) {
            mResultsSeen = true;
        } else if (line.find("\"ev\":\"seated\"") != std::string_view::npos ||
                   line.find("\"ev\":\"botTable\"") != std::string_view::npos) {
            mDiscardTimes.clear(); // a new game at this table
            mTurnTimes.clear();
            // At a bot-filled table no move crosses the network: the time from a discard
            // to the next turn there is the computer seats' own waits.
            mAtBotTable = line.find("\"ev\":\"botTable\"") != std::string_view::npos;
        }
    }
}

// The end is exclusive and overlapping pauses merge: 10 for 5 seconds and 12 for 8 make one pause
// from 10 to 20. The backend is told only of changes.
void SimClient::applyPause() {
    const double now = mApp.clock().time();
    bool inPause = false;
    for (const ClientFault& pause : mPauses) {
        inPause = inPause || (now >= pause.mAt && now < pause.mAt + pause.mFor);
    }
    if (inPause != mPaused) {
        mPaused = inPause;
        mApp.headless()->pause(inPause);
    }
}

void SimClient::applyCut() {
    const double now = mApp.clock().time();
    bool inCut = false;
    for (const ClientFault& cut : mCuts) {
        inCut = inCut || (now >= cut.mAt && now < cut.mAt + cut.mFor);
    }
    // Comparing with the network's own state makes overlapping cuts count once, at the start of
    // the first.
    if (inCut != mNetwork->isCut()) {
        if (inCut) {
            ++mCutsAwaitingSeat;
            mNetwork->cut();
        } else {
            mNetwork->restore();
        }
    }
}

} // namespace velmora::sim
