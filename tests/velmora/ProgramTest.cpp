// velmora as a program: refused command lines, the missing display, a headless table with
// its trace, and the frame benchmark's line.
#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"
#include "engine/sdl/OffscreenCanvas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velmora::testing {
namespace {

// The longest a single run may take before it counts as timed out. It is a cap for a hanging
// program, not a time the tests wait for.
constexpr double DEADLINE = 120.0;

// Puts the data folder inside the test's temporary folder, so runs leave nothing behind elsewhere.
// Runs started with the same folder share that data folder, and with it the preferences.
std::vector<std::string> command(const TemporaryFolder& folder, std::vector<std::string> arguments) {
    std::vector<std::string> line = {velmoraProgram(), "--data-dir", (folder.path() / "data").string()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    for (const std::string& setting : loopbackSettings()) {
        line.push_back(setting);
    }
    return line;
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a line that is not JSON becomes a discarded value and stays in the
        // list, so the number of lines remains true. Readers must therefore check is_object()
        // before asking for a field.
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

long countEvents(const std::vector<nlohmann::json>& lines, const char* event) {
    return std::count_if(lines.begin(), lines.end(), [&](const nlohmann::json& line) {
        // The order matters: value() throws on anything that is not an object, such as a discarded
        // line.
        return line.is_object() && line.value("ev", "") == event;
    });
}

struct RefusedLine {
    std::vector<std::string> mArguments;
    std::string mNamed; // the message names this
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedLine> {};

// Each case runs the real program once with one faulty argument list and checks status, error text
// and output together.
TEST_P(RefusedCommandLine, GetsOneLineNamingTheProblemAndStatusTwo) {
    TemporaryFolder folder;
    // The write reports an error as its result, so false means the file was written.
    ASSERT_FALSE(engine::writeFileAtomically(folder.path() / "bad.toml", "game = [unclosed"));
    ASSERT_FALSE(engine::writeFileAtomically(folder.path() / "bad.script", "1.0 wiggle 3 4\n"));
    std::vector<std::string> arguments = GetParam().mArguments;
    for (std::string& argument : arguments) {
        // The parameters are built before the temporary folder exists, so they write FOLDER/ where
        // its path belongs. "FOLDER/bad.toml" loses its first 7 characters and becomes bad.toml
        // inside the folder; arguments that do not begin with it stay as they are.
        if (argument.rfind("FOLDER/", 0) == 0) {
            argument = (folder.path() / argument.substr(7)).string();
        }
    }
    // Running headless rules out the missing display as a reason to stop, which would also end the
    // program with an error.
    arguments.insert(arguments.begin(), "--headless");
    const ProgramRun run = runProgram(command(folder, arguments), {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    // Status 2 is for a command line that is refused; the tests below expect 1 when a run was
    // accepted but could not do what was asked.
    EXPECT_EQ(run.mStatus, 2);
    // Exactly one line break means one complete line, with no usage text or second message after
    // it.
    EXPECT_EQ(std::count(run.mErr.begin(), run.mErr.end(), '\n'), 1) << run.mErr;
    EXPECT_NE(run.mErr.find(GetParam().mNamed), std::string::npos) << run.mErr;
    EXPECT_TRUE(run.mOut.empty()) << run.mOut;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RefusedCommandLine,
    ::testing::Values(RefusedLine{{"--players", "7"}, "--players"},
                      RefusedLine{{"--scene", "Lobby"}, "--scene"},
                      RefusedLine{{"--mode", "friends"}, "--mode"},
                      RefusedLine{{"--mode", "online", "--scene", "TitleScene"}, "--mode"},
                      RefusedLine{{"--local", "robot"}, "--local"},
                      RefusedLine{{"--at", "3"}, "--screenshot"},
                      RefusedLine{{"--seed", "many"}, "--seed"},
                      RefusedLine{{"--seed", "-1"}, "--seed"},
                      RefusedLine{{"--seed", "12345678901234567890123"}, "--seed"},
                      RefusedLine{{"--seed", "18446744073709551616"}, "--seed"},
                      RefusedLine{{"--seed", "0x10"}, "--seed"},
                      RefusedLine{{"--screenshot", "FOLDER/x.png", "--at", "nan"}, "--at"},
                      RefusedLine{{"--screenshot", "FOLDER/x.png", "--at", "inf"}, "--at"},
                      RefusedLine{{"--screenshot", "FOLDER/x.png", "--at", "-0.5"}, "--at"},
                      RefusedLine{{"--run-for", "nan"}, "--run-for"},
                      RefusedLine{{"--run-for", "-3"}, "--run-for"},
                      RefusedLine{{"--speed", "0"}, "--speed"},
                      RefusedLine{{"--speed", "-2"}, "--speed"},
                      RefusedLine{{"--speed", "nan"}, "--speed"},
                      RefusedLine{{"--speed", "fast"}, "--speed"},
                      RefusedLine{{"--speed", "1e-300"}, "--speed"},
                      RefusedLine{{"--speed", "5000"}, "--speed"},
                      RefusedLine{{"--games", "0"}, "--games"},
                      RefusedLine{{"--screen", "2400"}, "--screen"},
                      RefusedLine{{"--screen", "0x1080"}, "--screen"},
                      RefusedLine{{"--screen", "1440x99999"}, "--screen"},
                      RefusedLine{{"--bench-frames", "0"}, "--bench-frames"},
                      RefusedLine{{"--wobble"}, "--wobble"},
                      RefusedLine{{"--settings", "FOLDER/missing.toml"}, "missing.toml"},
                      RefusedLine{{"--settings", "FOLDER/bad.toml"}, "bad.toml"},
                      RefusedLine{{"--set", "no-equals-sign"}, "no-equals-sign"},
                      RefusedLine{{"--script", "FOLDER/bad.script"}, "line 1"},
                      RefusedLine{{"--script", "FOLDER/missing.script"}, "missing.script"}));

TEST(Program, WithoutADisplayItSaysToUseHeadlessAndStopsWithStatusOne) {
    TemporaryFolder folder;
    // Both variables are covered because SDL can find a display through X11 or through Wayland;
    // leaving one set could open a window on a developer's machine.
    const ProgramRun run = runProgram(command(folder, {}),
                                      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    // The command line itself is fine here, hence 1 and not the 2 of a refused one.
    EXPECT_EQ(run.mStatus, 1);
    EXPECT_NE(run.mErr.find("--headless"), std::string::npos) << run.mErr;
    EXPECT_NE(run.mErr.find("display"), std::string::npos) << run.mErr;
}

TEST(Program, AHeadlessTableWithTheBotPlaysAGameToItsResultsInTheTrace) {
    TemporaryFolder folder;
    const auto trace = folder.path() / "trace.jsonl";
    const ProgramRun run =
        runProgram(command(folder, {"--headless", "--scene", "GameScene4P", "--mode", "offline", "--players", "2",
                                    "--seed", "5", "--local", "bot", "--trace", trace.string(), "--run-for", "900"}),
                   {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const std::vector<nlohmann::json> lines = jsonLines(engine::readWholeFile(trace).value_or(""));
    ASSERT_FALSE(lines.empty());
    // 26 deal events belong to one game of two players. The exact count also shows that no second
    // game was dealt within the 900 seconds.
    EXPECT_EQ(countEvents(lines, "deal"), 26);
    EXPECT_GE(countEvents(lines, "results"), 1);
    // The local seat drew and discarded through its gestures.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const nlohmann::json& line) {
        // The fallback seat 0 keeps a discard line without a seat from passing for seat 1.
        return line.is_object() && line.value("ev", "") == "discard" && line.value("seat", 0) == 1;
    }));
    // The preferences were written to the data folder asked for.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "preferences.json"));
}

// --games ends the run at the results of the last game asked for; offline with the bot the
// result screen's PLAY AGAIN is pressed in between. A --run-for that ends first is a failure.
TEST(Program, TheRunStopsAtTheResultsOfTheLastGameAskedFor) {
    TemporaryFolder folder;
    const auto trace = folder.path() / "trace.jsonl";
    // There is no --run-for here, so the program has to stop by itself after the second game;
    // otherwise it runs into the deadline.
    const ProgramRun run =
        runProgram(command(folder, {"--headless", "--mode", "offline", "--players", "2", "--seed", "5", "--local",
                                    "bot", "--games", "2", "--trace", trace.string()}),
                   {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const std::vector<nlohmann::json> lines = jsonLines(engine::readWholeFile(trace).value_or(""));
    ASSERT_FALSE(lines.empty());
    // Exact, where the test above accepts one or more: --games must end the run neither early nor
    // late.
    EXPECT_EQ(countEvents(lines, "results"), 2);
    EXPECT_EQ(countEvents(lines, "deal"), 2 * 26); // two games dealt, no third
    // Nothing may be traced after the last results, not even the start of another game.
    EXPECT_EQ(lines.back().value("ev", ""), "results");

    // Five seconds are too short for even one game, so the run ends with none of the two finished,
    // and the message has to give both numbers.
    const ProgramRun cut = runProgram(command(folder, {"--headless", "--mode", "offline", "--players", "2", "--seed",
                                                       "5", "--local", "bot", "--games", "2", "--run-for", "5"}),
                                      {}, DEADLINE);
    ASSERT_FALSE(cut.mTimedOut);
    EXPECT_EQ(cut.mStatus, 1);
    EXPECT_NE(cut.mErr.find("0 of 2 games"), std::string::npos) << cut.mErr;
}

TEST(Program, ADataFolderThatCannotBeWrittenIsLoggedOnceAndTheGamePlaysOn) {
    TemporaryFolder folder;
    const auto trace = folder.path() / "trace.jsonl";
    // --verbose: the ad manager switches the log off at start unless asked to keep it.
    std::vector<std::string> line = {velmoraProgram(), "--headless", "--verbose", "--data-dir", "/dev/null",
                                     "--scene", "GameScene4P", "--players", "2", "--seed", "5", "--local",
                                     "bot", "--trace", trace.string(), "--run-for", "900"};
    for (const std::string& setting : loopbackSettings()) {
        line.push_back(setting);
    }
    const ProgramRun run = runProgram(line, {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    std::istringstream errors(run.mErr);
    int told = 0;
    for (std::string text; std::getline(errors, text);) {
        // Counts lines, not occurrences: a line that held the phrase twice would still add one.
        told += text.find("cannot be written") != std::string::npos ? 1 : 0;
    }
    // A single message is expected although the game plays on to its results, so a failing write
    // must not fill the log again and again.
    EXPECT_EQ(told, 1) << run.mErr;
    const std::vector<nlohmann::json> events = jsonLines(engine::readWholeFile(trace).value_or(""));
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const nlohmann::json& event) {
        return event.is_object() && event.value("ev", "") == "results";
    })) << "the game went on to its results";
}

TEST(Program, AHeadlessScreenOfAnotherShapeGivesScreenshotsOfItsSize) {
    TemporaryFolder folder;
    const auto file = folder.path() / "narrow.png";
    // 1440x1080 is 4:3, unlike the 1920x1080 the benchmark test expects. Without --run-for the
    // program must also stop by itself once the picture is saved.
    const ProgramRun run = runProgram(
        command(folder, {"--headless", "--screen", "1440x1080", "--screenshot", file.string(), "--at", "0.5"}), {},
        DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    std::string error;
    const engine::SurfacePointer picture = engine::loadPicture(file, &error);
    // The size is read through this pointer, so the test must end here when the file could not be
    // loaded.
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_EQ(picture->w, 1440);
    EXPECT_EQ(picture->h, 1080);
}

TEST(Program, TheSameSeedPlaysTheSameTable) {
    TemporaryFolder folder;
    std::vector<std::string> traces;
    for (const char* name : {"first.jsonl", "second.jsonl"}) {
        const auto trace = folder.path() / name;
        // The two runs differ only in the name of the trace file. The 120 seconds need not reach
        // the end of a game, since an unfinished trace can be compared just as well.
        const ProgramRun run = runProgram(
            command(folder, {"--headless", "--scene", "GameScene4P", "--players", "3", "--seed", "11", "--local",
                             "bot", "--trace", trace.string(), "--run-for", "120"}),
            {}, DEADLINE);
        ASSERT_EQ(run.mStatus, 0) << run.mErr;
        traces.push_back(engine::readWholeFile(trace).value_or(""));
    }
    // A trace that cannot be read becomes an empty string, and two empty strings would be equal,
    // so the first one is checked for content.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(Program, TheFrameBenchmarkPrintsOneLineOfFigures) {
    TemporaryFolder folder;
    // The benchmark is started without --headless and still has to end with status 0.
    const ProgramRun run = runProgram(command(folder, {"--bench-frames", "3"}), {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const std::vector<nlohmann::json> lines = jsonLines(run.mOut);
    // Standard output has to hold the one JSON line and nothing else; a stray message there would
    // count as a second line.
    ASSERT_EQ(lines.size(), 1u) << run.mOut;
    const nlohmann::json& line = lines[0];
    EXPECT_EQ(line["frames"], 3);
    EXPECT_EQ(line["width"], 1920);
    EXPECT_EQ(line["height"], 1080);
    EXPECT_TRUE(line["still_dealing"].get<bool>());
    const double mean = line["mean_ms"].get<double>();
    const double median = line["median_ms"].get<double>();
    const double worst = line["worst_ms"].get<double>();
    EXPECT_GT(mean, 0.0);
    // Real times differ from machine to machine, so only relations that hold for any set of frames
    // are checked: neither the median nor the mean can exceed the worst.
    EXPECT_LE(median, worst);
    EXPECT_LE(mean, worst);
}

} // namespace
} // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST(Program, AScreenshotWhoseTimeNeverComesIsAFailure) {
    TemporaryFolder folder;
    const auto file = folder.path() / "late.png";
    // The run ends at 1 s and the picture is due at 5 s. Each flag is valid alone, so this is
    // found only when the run is over and gives status 1 rather than a refusal with 2.
    const ProgramRun run = runProgram(
        command(folder, {"--headless", "--screenshot", file.string(), "--at", "5", "--run-for", "1"}), {}, DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    EXPECT_EQ(run.mStatus, 1);
    EXPECT_NE(run.mErr.find("screenshot not saved"), std::string::npos) << run.mErr;
    // A picture of the last frame must not be saved in place of the one asked for.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace velmora::testing
