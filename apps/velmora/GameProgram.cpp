// Wiring of the velmora program: settings and data folder, the backend, the app's services
// and hooks, the art and both scenes, then one of the runs (until quit, to a screenshot, or
// the frame benchmark).
#include "GameProgram.h"
#include "TableWatch.h"

#include "GameSettings.h"

#include "ads/AdHelper.h"
#include "engine/App.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/InputScript.h"
#include "engine/PictureDecoder.h"
#include "engine/SceneObject.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/RealTimePacer.h"
#include "engine/sdl/FrameBenchmark.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlPlatformHooks.h"
#include "profile/AvatarHosts.h"
#include "net/RoomSettings.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "scenes/art/GameArt.h"
#include "table/GameManager.h"
#include "table/LocalBot.h"
#include "table/TableHooks.h"
#include "table/TraceWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace velmora::app {

namespace {

constexpr int BENCH_WIDTH = 1920;
constexpr int BENCH_HEIGHT = 1080;
constexpr engine::WindowSize FIRST_WINDOW{1280, 720};
// The deal starts 0.3 s after the table; far more than that means the table never dealt.
constexpr double DEAL_START_LIMIT = 10.0;

struct Prepared {
    engine::Settings mSettings;
    std::filesystem::path mDataFolder;
    std::vector<engine::ScriptedInput> mScript;
};

// Reads the settings and the script; a one-line message when either is wrong.
std::optional<std::string> prepare(const GameOptions& options, Prepared& prepared) {
    if (!options.mSettingsFile.empty()) {
        if (!std::filesystem::exists(options.mSettingsFile)) {
            return "settings file " + options.mSettingsFile.string() + " does not exist";
        }
        if (auto problem = prepared.mSettings.loadFile(options.mSettingsFile)) {
            return "settings: " + *problem;
        }
    }
    for (const std::string& assignment : options.mSettingOverrides) {
        if (auto problem = prepared.mSettings.applyOverride(assignment)) {
            return "--set " + assignment + ": " + *problem;
        }
    }
    if (options.mVerbose) {
        prepared.mSettings.set("log.verbose", "true");
    }
    addDefaultSettings(prepared.mSettings);
    prepared.mDataFolder = options.mDataDir;
    if (prepared.mDataFolder.empty()) {
        prepared.mDataFolder = prepared.mSettings.getString("data.folder", "");
    }
    if (prepared.mDataFolder.empty()) {
        prepared.mDataFolder = engine::defaultDataFolder();
    }
    if (!options.mScript.empty()) {
        const auto text = engine::readWholeFile(options.mScript);
        if (!text) {
            return "script " + options.mScript.string() + " cannot be read";
        }
        engine::InputScriptParse parsed = engine::parseInputScript(*text);
        if (!parsed) {
            return "script " + options.mScript.string() + ", " + parsed.mError;
        }
        prepared.mScript = std::move(parsed.mSteps);
    }
    return std::nullopt;
}

bool online(const GameOptions& options) {
    return options.mMode == "online";
}

// The pace of a headless run: an online table meets other programs whose messages come in
// real time, so it keeps to real time unless told another speed; offline, as fast as it can.
std::optional<double> headlessSpeed(const GameOptions& options) {
    if (options.mSpeed) {
        return options.mSpeed;
    }
    return online(options) ? std::optional<double>(1.0) : std::nullopt;
}

// The program's side of the app: services, art, scenes and the start scene's set-up.
void setUpApp(engine::App& app, const GameOptions& options, Prepared& prepared, bool atTable) {
    app.setDataFolder(prepared.mDataFolder);
    app.settings() = prepared.mSettings;
    if (options.mSeed) {
        app.random().seed(*options.mSeed);
    }
    app.context<engine::PictureDecoder>().mDecode = [](const std::string& bytes) {
        return engine::decodePicture(bytes);
    };
    const scenes::art::ArtReport art = scenes::art::registerGameArt(app);
    for (const std::string& error : art.mErrors) {
        app.log().warn("art: {}", error);
    }
    scenes::registerTitleScene(app);
    scenes::registerGameScene4P(app);
    if (atTable) {
        GameContext& shared = app.context<GameContext>();
        shared.mGameMode = online(options) ? GameMode::MULTIPLAYER : GameMode::OFFLINE;
        shared.IS_GUEST = !online(options);
        // Online play was asked for on the command line, and no probe runs at a table: the
        // network counts as there, so each next game looks for a random table again.
        shared.mDeviceReachable = online(options);
        shared.mTotalPlayers = options.mPlayers;
        shared.mStartingLineup = options.mPlayers;
    }
}

// The objects that outlive scene loads: the hooks every table gets, the local bot, the input
// script and the watch over the games played; returns the watch.
TableWatch& addProgramObjects(engine::App& app, const GameOptions& options, Prepared& prepared,
                              TraceWriter* trace) {
    engine::SceneObject& program = app.createObject("Program");
    program.setSurvivesSceneLoad(true);
    auto& hooks = program.addComponent<TableHooks>();
    hooks.mTrace = trace;
    hooks.mSeed = options.mSeed;
    if (options.mLocal == "bot") {
        program.addComponent<LocalBot>();
    }
    if (!prepared.mScript.empty()) {
        program.addComponent<engine::InputScriptPlayer>().setSteps(std::move(prepared.mScript));
    }
    auto& watch = program.addComponent<TableWatch>();
    watch.mTrace = trace;
    watch.mGamesWanted = options.mGames;
    watch.mPressesPlayAgain = options.mLocal != "human";
    return watch;
}

bool hasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

double rounded(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// Frames of the table during its deal, drawn by the software renderer, timed.
int runBenchmark(const GameOptions& options, Prepared& prepared, std::ostream& out,
                 std::ostream& errors) {
    engine::App app("velmora");
    app.log().setEnabled(false);
    GameOptions atTable = options;
    atTable.mSeed = options.mSeed.value_or(1);
    setUpApp(app, atTable, prepared, true);
    addProgramObjects(app, atTable, prepared, nullptr);
    app.loadScene(scenes::GAME_SCENE);
    const bool dealing = app.runUntil([&app] {
        GameManager* table = GameManager::instance(app);
        return table != nullptr && table->dealing();
    }, DEAL_START_LIMIT);
    if (!dealing) {
        errors << "velmora: the table did not start dealing\n";
        return EXIT_FAILED;
    }
    std::string error;
    const auto times = engine::measureFrames(app, options.mBenchFrames, BENCH_WIDTH, BENCH_HEIGHT, &error);
    if (!times) {
        errors << "velmora: no frames measured: " << error << '\n';
        return EXIT_FAILED;
    }
    GameManager* table = GameManager::instance(app);
    nlohmann::ordered_json line;
    line["bench"] = "deal";
    line["frames"] = times->mFrames;
    line["width"] = BENCH_WIDTH;
    line["height"] = BENCH_HEIGHT;
    line["players"] = options.mPlayers;
    line["mean_ms"] = rounded(times->mMeanMilliseconds);
    line["median_ms"] = rounded(times->mMedianMilliseconds);
    line["worst_ms"] = rounded(times->mWorstMilliseconds);
    line["still_dealing"] = table != nullptr && table->dealing();
    out << line.dump() << '\n';
    return 0;
}

// Steps until the app quits, --run-for ends, the games asked for are played, or the
// screenshot's time has come (never before the first frame, which builds the start scene);
// returns whether the screenshot's time came. The trace is flushed every frame, so it can
// be followed while the game runs and keeps what happened if the program is killed.
bool runUntilDone(engine::App& app, const GameOptions& options, const TableWatch& watch,
                  TraceWriter* trace) {
    const bool screenshot = !options.mScreenshot.empty();
    while (true) {
        app.step();
        if (trace != nullptr) {
            trace->flush();
        }
        if (app.hasQuit() || watch.allGamesPlayed()) {
            return false;
        }
        const double now = app.clock().unscaledTime();
        if (screenshot && now >= options.mScreenshotAt) {
            return true;
        }
        if (options.mRunFor > 0.0 && now >= options.mRunFor) {
            return false;
        }
    }
}

int reportScreenshot(const std::optional<std::string>& problem, std::ostream& errors) {
    if (problem) {
        errors << "velmora: screenshot not saved: " << *problem << '\n';
        return EXIT_FAILED;
    }
    return 0;
}

} // namespace

int runGame(const GameOptions& options, std::ostream& out, std::ostream& errors) {
    Prepared prepared;
    if (auto problem = prepare(options, prepared)) {
        errors << "velmora: " << *problem << '\n';
        return EXIT_BAD_ARGUMENTS;
    }
    if (options.mBenchFrames > 0) {
        return runBenchmark(options, prepared, out, errors);
    }
    const bool atTable = options.mScene == scenes::GAME_SCENE;

    // Made before the app and kept after it: the tables write to it until they are gone.
    std::ofstream traceFile;
    std::unique_ptr<TraceWriter> trace;
    engine::App* running = nullptr;
    if (!options.mTrace.empty()) {
        traceFile.open(options.mTrace);
        if (!traceFile) {
            errors << "velmora: cannot write the trace file " << options.mTrace.string() << '\n';
            return EXIT_BAD_ARGUMENTS;
        }
        trace = std::make_unique<TraceWriter>(traceFile, [&running] {
            return running == nullptr ? 0.0 : running->clock().time();
        });
    }

    std::unique_ptr<engine::Backend> backend;
    engine::SdlBackend* window = nullptr;
    if (!options.mHeadless) {
        if (!hasDisplay()) {
            errors << "velmora: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY "
                      "is set); run with --headless, or start it on a display\n";
            return EXIT_FAILED;
        }
        engine::SdlBackendOptions windowOptions;
        windowOptions.mSize = FIRST_WINDOW;
        windowOptions.mWindowFile = engine::windowFileIn(prepared.mDataFolder);
        windowOptions.mSoftware = options.mSoftware;
        auto made = engine::SdlBackend::create(std::move(windowOptions));
        if (!made.mBackend) {
            errors << "velmora: no window (" << made.mError << "); run with --headless to play without one\n";
            return EXIT_FAILED;
        }
        window = made.mBackend.get();
        backend = std::move(made.mBackend);
    }
    engine::App app("velmora", std::move(backend));
    running = &app;
    if (window != nullptr) {
        window->attach(app);
        engine::installPlatformHooks(app, window->window());
    } else {
        app.headless()->setScreenSize(
            {static_cast<float>(options.mScreenWidth), static_cast<float>(options.mScreenHeight)});
        if (const std::optional<double> speed = headlessSpeed(options)) {
            app.headless()->setPacer(engine::RealTimePacer(*speed));
        }
    }
    setUpApp(app, options, prepared, atTable);
    const TableWatch& watch = addProgramObjects(app, options, prepared, trace.get());
    // Last: the ad manager turns the log off unless --verbose asked to keep it.
    AdHelper::of(app).StartAdManager();
    app.loadScene(atTable ? scenes::GAME_SCENE : scenes::TITLE_SCENE);

    int status = 0;
    if (runUntilDone(app, options, watch, trace.get())) {
        std::optional<std::string> problem;
        if (window == nullptr) {
            problem = engine::saveScreenshot(app, options.mScreenshot);
        } else {
            // The window saves the next frame it presents; only the log hears how it went.
            std::error_code ignored;
            std::filesystem::remove(options.mScreenshot, ignored);
            window->requestScreenshot(options.mScreenshot);
            app.step();
            if (!std::filesystem::exists(options.mScreenshot)) {
                problem = "the window's frame could not be read (see the log)";
            }
        }
        status = reportScreenshot(problem, errors);
    } else if (!options.mScreenshot.empty()) {
        status = reportScreenshot("the game ended before the screenshot's time", errors);
    } else if (options.mGames > 0 && !watch.allGamesPlayed() && !app.hasQuit()) {
        errors << "velmora: " << watch.gamesEnded() << " of " << options.mGames
               << " games reached their results before --run-for ended\n";
        status = EXIT_FAILED;
    }
    if (trace) {
        trace->flush();
    }
    return status;
}

} // namespace velmora::app
