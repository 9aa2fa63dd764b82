// velmora-sim as a program: every game ends with a winner and consistent chips, the same
// seed plays the same games, the timeout mode ends too, bad flags are refused.
#include "SimProgram.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using velmora::testing::runSim;
using velmora::testing::SimRun;
using velmora::testing::TemporaryFolder;

// Left-over folders of these runs are told apart by this start of their names.
const std::string SIM_FOLDER = "velmora-sim-";

// Checks every game line; returns the game lines without their wall times.
std::vector<nlohmann::json> checkGames(const SimRun& run, int players, int games) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.size(), static_cast<std::size_t>(games) + 1);
    std::vector<nlohmann::json> stable;
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        nlohmann::json game = run.lines[i];
        EXPECT_FALSE(game.contains("error")) << game.dump();
        EXPECT_EQ(game["game"], static_cast<int>(i) + 1);
        EXPECT_EQ(game["players"], players);
        const int winner = game["winner"];
        EXPECT_GE(winner, 1);
        EXPECT_LE(winner, players);
        int sum = 0;
        EXPECT_EQ(game["points"].size(), static_cast<std::size_t>(players - 1)) << game.dump();
        for (const auto& [seat, points] : game["points"].items()) {
            EXPECT_NE(std::stoi(seat), winner);
            EXPECT_GE(points.get<int>(), 0);
            EXPECT_LE(points.get<int>(), 80);
            sum += points.get<int>();
        }
        EXPECT_EQ(game["winnings"], sum);
        const std::int64_t before = game["chips_before"];
        const std::int64_t after = game["chips"];
        const std::int64_t change = winner == 1 ? sum : -game["points"]["1"].get<std::int64_t>();
        EXPECT_EQ(after - before, change) << game.dump();
        if (i > 0) {
            // The next game starts from the saved balance, with the bonus when it ran low.
            const std::int64_t previous = run.lines[i - 1]["chips"];
            EXPECT_EQ(before, previous < 80 ? previous + 5000 : previous);
        }
        game.erase("wall_ms");
        stable.push_back(game);
    }
    const nlohmann::json& summary = run.lines.back();
    EXPECT_EQ(summary["games"], games);
    EXPECT_TRUE(summary.contains("mean_wall_ms"));
    EXPECT_TRUE(summary.contains("games_per_s"));
    return stable;
}

TEST(VelmoraSim, FourSeatGamesEndConsistentlyAndTheSameSeedPlaysTheSameGames) {
    TemporaryFolder first{SIM_FOLDER};
    TemporaryFolder second{SIM_FOLDER};
    const SimRun one = runSim("--players 4 --games 12 --seed 1 --data-dir " + first.path().string());
    const SimRun two = runSim("--players 4 --games 12 --seed 1 --data-dir " + second.path().string());
    const auto gamesOne = checkGames(one, 4, 12);
    const auto gamesTwo = checkGames(two, 4, 12);
    EXPECT_EQ(gamesOne, gamesTwo);
    // The balance was saved in the data folder given.
    EXPECT_TRUE(std::filesystem::exists(first.path() / "preferences.json"));
    const SimRun other = runSim("--players 4 --games 12 --seed 2 --data-dir " + second.path().string() + "/x");
    EXPECT_NE(checkGames(other, 4, 12), gamesOne);
}

TEST(VelmoraSim, TwoAndThreeSeatsAndTheTimeoutModeEnd) {
    TemporaryFolder folder{SIM_FOLDER};
    checkGames(runSim("--players 2 --games 6 --seed 3 --data-dir " + (folder.path() / "a").string()), 2, 6);
    checkGames(runSim("--players 3 --games 6 --seed 4 --data-dir " + (folder.path() / "b").string()), 3, 6);
    checkGames(runSim("--players 3 --games 2 --seed 5 --local timeout --data-dir " +
                      (folder.path() / "c").string()), 3, 2);
}

// A seed whose game once stalled: a computer held 14 cards that its finder covered with
// runs only, found no card to put down and kept the turn for ever.
TEST(VelmoraSim, AComputerWithAFullyMeldedWrongHandStillDiscards) {
    TemporaryFolder folder{SIM_FOLDER};
    checkGames(runSim("--players 3 --games 1 --seed 1139 --local timeout --data-dir " +
                      folder.path().string()),
               3, 1);
}

TEST(VelmoraSim, WritesATraceOfJsonLines) {
    TemporaryFolder folder{SIM_FOLDER};
    const std::filesystem::path trace = folder.path() / "trace.jsonl";
    const SimRun run = runSim("--players 2 --games 1 --seed 9 --trace " + trace.string() + " --data-dir " +
                           folder.path().string());
    checkGames(run, 2, 1);
    std::ifstream in(trace);
    std::string line;
    int deals = 0;
    bool results = false;
    double last = 0.0;
    while (std::getline(in, line)) {
        const nlohmann::ordered_json event = nlohmann::ordered_json::parse(line);
        ASSERT_EQ(event.begin().key(), "t");
        ASSERT_EQ(std::next(event.begin()).key(), "ev");
        EXPECT_GE(event["t"].get<double>(), last);
        last = event["t"].get<double>();
        deals += event["ev"] == "deal" ? 1 : 0;
        results = results || event["ev"] == "results";
    }
    EXPECT_EQ(deals, 26);
    EXPECT_TRUE(results);
}

TEST(VelmoraSim, RefusesBadFlags) {
    TemporaryFolder folder{SIM_FOLDER};
    const std::string dataDir = " --data-dir " + folder.path().string();
    EXPECT_NE(runSim("--players 5 --games 1" + dataDir).status, 0);
    EXPECT_NE(runSim("--local sometimes" + dataDir).status, 0);
    EXPECT_NE(runSim("--games 0" + dataDir).status, 0);
    EXPECT_NE(runSim("--trace /nonexistent-folder/x/trace --games 1" + dataDir).status, 0);
}

} // namespace
