// The game loop of the simulator: load the table, step 1/60 s frames until the result
// screen opens, report, and take the Play Again path to the next game.
#include "SimRunner.h"

#include "GameReport.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "table/GameManager.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TraceWriter.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>

namespace velmora::sim {

namespace {

// Far beyond any real game (hundreds of virtual seconds); reaching it means the game
// could not end, which is reported as an error rather than looping for ever.
constexpr double SAFETY_STOP_SECONDS = 6.0 * 3600.0;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int runSimulation(const SimOptions& options, std::ostream& out, std::ostream& errors) {
    engine::App app("velmora-sim");
    app.log().setEnabled(false);
    if (!options.mDataDir.empty()) {
        app.setDataFolder(options.mDataDir);
    }
    if (options.mSeed) {
        app.random().seed(*options.mSeed);
    }
    GameContext& shared = app.context<GameContext>();
    shared.mGameMode = GameMode::OFFLINE;
    shared.mTotalPlayers = options.mPlayers;
    shared.mStartingLineup = options.mPlayers;

    std::ofstream traceFile;
    std::unique_ptr<TraceWriter> trace;
    if (!options.mTrace.empty()) {
        traceFile.open(options.mTrace);
        if (!traceFile) {
            errors << "velmora-sim: cannot write the trace file " << options.mTrace.string() << '\n';
            return 2;
        }
        trace = std::make_unique<TraceWriter>(traceFile, [&app] { return app.clock().time(); });
    }

    // As velmora does: the hooks give every table the trace and the seed, the bot plays
    // the local seat; all of them outlive scene loads.
    engine::SceneObject& program = app.createObject("Program");
    program.setSurvivesSceneLoad(true);
    auto& hooks = program.addComponent<TableHooks>();
    hooks.mTrace = trace.get();
    hooks.mSeed = options.mSeed;
    if (options.mLocalBot) {
        program.addComponent<LocalBot>();
    }
    scenes::registerGameScene4P(app);
    app.loadScene(scenes::GAME_SCENE);
    app.step();
    GameManager* table = GameManager::instance(app);
    if (table == nullptr) {
        errors << "velmora-sim: the game scene has no table\n";
        return 2;
    }
    ResultScreen* screen = table->mResultScreen.get();
    if (screen == nullptr) {
        // The dialogs are found when the table starts: one frame more.
        app.step();
        screen = table->mResultScreen.get();
    }

    int exitStatus = 0;
    int played = 0;
    double totalWallMs = 0.0;
    const Clock::time_point runStart = Clock::now();
    while (table->mPlayers.empty()) {
        app.step();
    }
    // The balance each game starts with (after any low-balance bonus).
    std::int64_t chipsBefore = table->getLocalPlayer()->mChips;
    for (int game = 1; game <= options.mGames; ++game) {
        const Clock::time_point gameStart = Clock::now();
        const double virtualStart = app.clock().time();
        bool finished = false;
        bool stopped = false;
        while (true) {
            app.step();
            if (screen != nullptr ? screen->isShowing : table->gameOver() && table->animated) {
                finished = true;
                break;
            }
            if (ResultDialog* info = table->mInfoDialog.get(); info != nullptr && info->isShowing) {
                stopped = true;
                break;
            }
            if (app.clock().time() - virtualStart > SAFETY_STOP_SECONDS) {
                break;
            }
        }
        const double wallMs = millisecondsSince(gameStart);
        totalWallMs += wallMs;
        ++played;
        if (!finished || table->mModelDisagreements > 0) {
            nlohmann::ordered_json line;
            line["game"] = game;
            line["error"] = !finished ? (stopped ? "the game stopped at a dialog" : "the game did not end")
                                      : "the table model and the cards on the table disagreed";
            out << line.dump() << '\n';
            exitStatus = 1;
            break;
        }
        nlohmann::ordered_json line;
        line["game"] = game;
        line["players"] = options.mPlayers;
        addGameOutcome(line, *table, shared);
        line["chips_before"] = chipsBefore;
        line["turns"] = table->mTurns;
        line["reshuffles"] = table->model().reshuffles();
        line["virtual_s"] = rounded(app.clock().time() - virtualStart, 1);
        line["wall_ms"] = rounded(wallMs, 1);
        out << line.dump() << '\n';
        if (game < options.mGames) {
            screen != nullptr ? screen->StartNewGame() : (table->resetUIForNextGame(), table->startNextGame());
            if (TablePlayer* seated = table->getLocalPlayer()) {
                chipsBefore = seated->mChips;
            }
            app.step();
        }
    }
    const double runSeconds = millisecondsSince(runStart) / 1000.0;
    nlohmann::ordered_json summary;
    summary["games"] = played;
    summary["mean_wall_ms"] = played == 0 ? 0.0 : rounded(totalWallMs / played, 2);
    summary["games_per_s"] = runSeconds <= 0.0 ? 0.0 : rounded(played / runSeconds, 2);
    out << summary.dump() << '\n';
    if (trace) {
        trace->flush();
    }
    return exitStatus;
}

} // namespace velmora::sim
