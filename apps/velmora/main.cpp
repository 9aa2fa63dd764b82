// velmora: the game. Opens a window on the title scene (or, with --scene GameScene4P or
// --mode, straight at a table); --headless runs the same game without a window in virtual
// time.
#include "ArgumentChecks.h"
#include "GameOptions.h"
#include "GameProgram.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace {

// CLI11 messages are one line already; this keeps a stray line break from splitting one.
std::string oneLine(std::string text) {
    // Each line break becomes one space, so the length stays the same and main can print an error
    // as exactly one line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// Parsing fills some fields of options directly and the rest through locals, which are copied over
// once the options have been checked against each other. Nothing starts before runGame, so a bad
// command line ends with EXIT_BAD_ARGUMENTS and has no other effect.
int main(int argc, char** argv) {
    velmora::app::GameOptions options;
    CLI::App cli{"Velmora: 13-card rummy against the computer."};
    // The 0 here does not mean "no seed": whether --seed was given is read from
    // seedOption->count(), so --seed 0 counts as a real seed.
    std::uint64_t seed = 0;
    std::string dataDir, settingsFile, screenshot, trace, script;
    cli.add_flag("--headless", options.mHeadless, "no window: the game runs in virtual time");
    cli.add_option("--data-dir", dataDir, "the folder of the player's data");
    cli.add_option("--settings", settingsFile, "settings file (TOML)");
    cli.add_option("--set", options.mSettingOverrides, "override a setting: key=value (repeatable)");
    auto* seedOption = cli.add_option("--seed", seed, "seed of the shoe and the computer delays")
                           ->check(velmora::app::seedNumber());
    auto* screenshotOption =
        cli.add_option("--screenshot", screenshot, "save the frame at --at seconds as a PNG, then exit");
    auto* atOption = cli.add_option("--at", options.mScreenshotAt, "seconds into the run of --screenshot")
                         ->check(velmora::app::finiteSeconds());
    auto* sceneOption = cli.add_option("--scene", options.mScene, "the scene to start in")
                            ->check(CLI::IsMember({"TitleScene", "GameScene4P"}));
    auto* modeOption =
        cli.add_option("--mode", options.mMode,
                       "start at a table: offline (against the computer) or online (a random table of "
                       "the room service at the setting rooms.address, computer players in seats left "
                       "empty after its 20 s wait)")
            ->check(CLI::IsMember({"offline", "online"}));
    // The range includes both ends, so 2, 3 and 4 pass. The check runs on a given value only; the
    // default in GameOptions does not go through it.
    cli.add_option("--players", options.mPlayers, "seats at a table started with --mode or --scene GameScene4P")
        ->check(CLI::Range(2, 4));
    cli.add_option("--local", options.mLocal, "who plays the local seat: human, bot or timeout")
        ->check(CLI::IsMember({"human", "bot", "timeout"}));
    cli.add_option("--trace", trace, "write a trace of every table to this file (JSON lines)");
    cli.add_option("--script", script, "play pointer and key input from this file at given times");
    cli.add_option("--bench-frames", options.mBenchFrames,
                   "time N frames of the table's deal in the software renderer, print them, exit")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--run-for", options.mRunFor, "stop after this many seconds (0: run until quit)")
        ->check(velmora::app::finiteSeconds());
    cli.add_option("--games", options.mGames,
                   "stop once this many games have reached their results (offline, with --local bot or "
                   "timeout, PLAY AGAIN is pressed between them)")
        ->check(CLI::Range(1, 1000000));
    // The 1.0 only initialises the local. It reaches options.mSpeed only if --speed is given,
    // which leaves runGame able to choose its own default.
    double speed = 1.0;
    auto* speedOption =
        cli.add_option("--speed", speed,
                       "with --headless: virtual seconds per real second (default: offline as fast as it "
                       "can, online 1, so several programs meet at one table)")
            ->check(velmora::app::speedFactor());
    cli.add_flag("--software", options.mSoftware, "draw with the software renderer even with a GPU");
    cli.add_flag("--verbose", options.mVerbose, "keep the log on (the game turns it off once the ads start)");
    std::string screen;
    auto* screenOption =
        cli.add_option("--screen", screen,
                       "with --headless: the virtual screen's size, e.g. 1440x1080 (the interface fits its "
                       "shape; --screenshot saves at it)")
            ->check(velmora::app::screenSize());
    // Finding an option by its name works only once it has been added, so these calls must come
    // after the --headless flag.
    screenOption->needs("--headless");
    speedOption->needs("--headless");
    // The dependency runs one way: --at without --screenshot is an error, while --screenshot alone
    // is accepted and keeps the default time.
    atOption->needs(screenshotOption);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // CallForHelp derives from ParseError, so this handler has to stand first; otherwise
        // --help would be reported as a bad argument. exit() prints the help and gives the status
        // for success.
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "velmora: " << oneLine(error.what()) << '\n';
        return velmora::app::EXIT_BAD_ARGUMENTS;
    }
    // A mode implies the table scene. "--mode online" alone and "--mode online --scene
    // GameScene4P" both go on, but "--mode online --scene TitleScene" is refused.
    if (modeOption->count() > 0) {
        // The count matters: without it, a default scene other than GameScene4P would be refused
        // although the player named none.
        if (sceneOption->count() > 0 && options.mScene != "GameScene4P") {
            std::cerr << "velmora: --mode starts at a table; it does not go with --scene " << options.mScene << '\n';
            return velmora::app::EXIT_BAD_ARGUMENTS;
        }
        options.mScene = "GameScene4P";
    }
    if (speedOption->count() > 0) {
        options.mSpeed = speed;
    }
    if (seedOption->count() > 0) {
        options.mSeed = seed;
    }
    if (screenOption->count() > 0) {
        // The text has already passed screenSize() while parsing. Without --screen this call is
        // skipped and the size in GameOptions stands.
        velmora::app::parseScreenSize(screen, options.mScreenWidth, options.mScreenHeight);
    }
    // These five are copied without asking count(), so an option left out is passed on as an empty
    // string.
    options.mDataDir = dataDir;
    options.mSettingsFile = settingsFile;
    options.mScreenshot = screenshot;
    options.mTrace = trace;
    options.mScript = script;
    // The result of the run becomes the exit status of the process.
    return velmora::app::runGame(options, std::cout, std::cerr);
}
