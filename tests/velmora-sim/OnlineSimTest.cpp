// velmora-sim --online as a program, against a velmora-rooms started on a free loopback
// port: the clients pair up at tables, play to the results, and every table's clients saw
// the same game, also when one drops out or goes to the background; bad flags are refused.
#include "RoomServiceProcess.h"
#include "SimProgram.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

class OnlineSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRooms = std::make_unique<RoomServiceProcess>(mFolder.path() / "rooms.err");
        ASSERT_GT(mRooms->port(), 0);
    }
    std::string address() const { return mRooms->address(); }

    // A faulty run: it ends well, every client that stayed has results, and the tables
    // agree. Returns the summary line, and the clients sent away through `left`.
    nlohmann::json runFaulty(const std::string& flags, int& left) {
        const SimRun result = runSim("--online " + address() + " " + flags);
        EXPECT_EQ(result.status, 0);
        left = 0;
        if (result.lines.empty()) {
            ADD_FAILURE() << "no output";
            return nlohmann::json::object();
        }
        for (std::size_t i = 0; i + 1 < result.lines.size(); ++i) {
            const nlohmann::json& game = result.lines[i];
            EXPECT_FALSE(game.contains("error")) << game.dump();
            left += game.contains("left_table") ? 1 : 0;
        }
        EXPECT_EQ(result.lines.back()["consistent"], true) << result.lines.back().dump();
        return result.lines.back();
    }

    TemporaryFolder mFolder{"velmora-sim-online-"};
    std::unique_ptr<RoomServiceProcess> mRooms;
};

TEST_F(OnlineSimTest, FourClientsAtTwoSeatTablesPlayTheSameGamesAsTheirTablemates) {
    const std::filesystem::path traces = mFolder.path() / "traces";
    const SimRun run = runSim("--online " + address() + " --clients 4 --players 2 --games 1 --seed 5 --speed 100" +
                              " --trace-dir " + traces.string());
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    std::map<std::string, std::set<int>> tables;
    for (std::size_t i = 0; i < 4; ++i) {
        const nlohmann::json& game = run.lines[i];
        ASSERT_FALSE(game.contains("error")) << game.dump();
        EXPECT_EQ(game["game"], 1);
        EXPECT_EQ(game["players"], 2);
        EXPECT_EQ(game["points"].size(), 1u) << game.dump();
        tables[game["room"].get<std::string>()].insert(game["client"].get<int>());
    }
    // One client joined after another: two full tables, no computer seats.
    ASSERT_EQ(tables.size(), 2u);
    for (const auto& [room, clients] : tables) {
        EXPECT_FALSE(room.empty());
        EXPECT_EQ(clients.size(), 2u) << room;
    }
    const nlohmann::json& summary = run.lines.back();
    EXPECT_EQ(summary["tables"], 2);
    EXPECT_EQ(summary["games"], 4);
    EXPECT_EQ(summary["consistent"], true) << summary.dump();
    EXPECT_TRUE(summary["mismatches"].empty());

    // Each client's trace names the people at its table and holds the whole game.
    for (int k = 0; k < 4; ++k) {
        std::ifstream in(traces / ("client-" + std::to_string(k) + ".jsonl"));
        ASSERT_TRUE(in) << k;
        std::string text;
        int seated = 0;
        int results = 0;
        while (std::getline(in, text)) {
            const nlohmann::json line = nlohmann::json::parse(text);
            if (line["ev"] == "seated") {
                ++seated;
                EXPECT_EQ(line["seats"].size(), 2u);
                for (const nlohmann::json& seat : line["seats"]) {
                    EXPECT_FALSE(seat["ai"].get<bool>()) << line.dump();
                }
            }
            results += line["ev"] == "results" ? 1 : 0;
        }
        EXPECT_EQ(seated, 1) << k;
        EXPECT_EQ(results, 1) << k;
    }
}

// Client 1 goes away in the middle of its game: client 0 is told, its master takes the seat
// over and finishes the game. Client 3's app spends a while in the background and comes
// back; its table still ends alike on both clients.
TEST_F(OnlineSimTest, ADroppedClientsSeatIsTakenOverAndAPausedClientPlaysOn) {
    const std::filesystem::path traces = mFolder.path() / "traces";
    const SimRun run = runSim("--online " + address() + " --clients 4 --players 2 --games 1 --seed 5 --speed 100" +
                              " --drop 1@8 --pause 3@6+20 --trace-dir " + traces.string());
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    std::map<int, nlohmann::json> byClient;
    for (std::size_t i = 0; i < 4; ++i) {
        byClient[run.lines[i]["client"].get<int>()] = run.lines[i];
    }
    ASSERT_EQ(byClient.size(), 4u);
    EXPECT_EQ(byClient[1]["dropped_at"], 8.0);
    EXPECT_FALSE(byClient[1].contains("winner"));
    for (int k : {0, 2, 3}) {
        EXPECT_FALSE(byClient[k].contains("error")) << byClient[k].dump();
        EXPECT_TRUE(byClient[k].contains("winner")) << byClient[k].dump();
    }
    const nlohmann::json& summary = run.lines.back();
    EXPECT_EQ(summary["games"], 3);
    EXPECT_EQ(summary["consistent"], true) << summary.dump();

    std::ifstream in(traces / "client-0.jsonl");
    std::string text;
    int dropped = 0;
    int left = 0;
    int takeover = 0;
    while (std::getline(in, text)) {
        const nlohmann::json line = nlohmann::json::parse(text);
        if (line["ev"] == "seated") {
            for (const nlohmann::json& seat : line["seats"]) {
                dropped = seat["id"] != line["local"] ? seat["id"].get<int>() : dropped;
            }
        }
        left = line["ev"] == "left" ? line["seat"].get<int>() : left;
        takeover = line["ev"] == "takeover" ? line["seat"].get<int>() : takeover;
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(left, dropped);
    EXPECT_EQ(takeover, dropped);
}

// Friends: groups of two meet at private tables by their codes and play two games each,
// the second by rematch in the same room; every game agrees between the two friends.
// Clients that make no whole group, or a drop (a friend's table waits for everyone), are
// refused.
TEST_F(OnlineSimTest, FriendsMeetByCodeAndPlayOnByRematch) {
    const SimRun run = runSim("--online " + address() + " --friends --clients 4 --players 2 --games 2 --seed 9 --speed 100");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 9u);
    std::map<int, std::set<std::string>> roomsByClient;
    std::map<std::string, std::multiset<int>> gamesByRoom;
    for (std::size_t i = 0; i < 8; ++i) {
        const nlohmann::json& game = run.lines[i];
        ASSERT_FALSE(game.contains("error")) << game.dump();
        const std::string room = game["room"];
        EXPECT_EQ(room.size(), 4u) << room; // a private table's code
        roomsByClient[game["client"].get<int>()].insert(room);
        gamesByRoom[room].insert(game["game"].get<int>());
    }
    for (const auto& [client, rooms] : roomsByClient) {
        EXPECT_EQ(rooms.size(), 1u) << client; // both games in the same room
    }
    ASSERT_EQ(gamesByRoom.size(), 2u);
    for (const auto& [room, games] : gamesByRoom) {
        EXPECT_EQ(games, (std::multiset<int>{1, 1, 2, 2})) << room;
    }
    EXPECT_EQ(roomsByClient[0], roomsByClient[1]); // groups of consecutive clients
    const nlohmann::json& summary = run.lines.back();
    EXPECT_EQ(summary["tables"], 4); // friends: each game of a table is compared on its own
    EXPECT_EQ(summary["games"], 8);
    EXPECT_EQ(summary["consistent"], true) << summary.dump();

    EXPECT_EQ(runSim("--online " + address() + " --friends --clients 3 --players 2").status, 2);
    EXPECT_EQ(runSim("--online " + address() + " --friends --clients 2 --players 2 --drop 1@5").status, 2);
}

// Pauses, departures and quits at the moments that once split a table or froze it: each
// run ends with results on every client that stayed, and the tables agree. A client whose
// app came back too late is sent away with its dialog and reported as having left.
TEST_F(OnlineSimTest, FaultyRunsEndWithResultsOnEveryClientThatStayed) {
    struct Case {
        std::string flags;
        int leftTable; // clients sent away on their return from the background
        int tables;    // tables the run's games were played at (0: not checked)
    };
    const std::vector<Case> cases = {
        // A short pause while the master's computer plays the seat: one mover per turn.
        {"--clients 4 --players 4 --games 1 --seed 5 --speed 20 --pause 1@26+2", 0, 1},
        // Messages held in the background are applied before the client says it is back.
        {"--clients 2 --players 2 --games 1 --seed 5 --speed 20 --pause 1@10+3", 0, 1},
        // A friend whose app stays away: the seat is dropped and the others play on.
        {"--friends --clients 3 --players 3 --games 1 --seed 5 --speed 10 --pause 1@3+100", 1, 1},
        {"--friends --clients 2 --players 2 --games 1 --seed 5 --speed 20 --pause 1@3+100", 1, 1},
        // Someone looks into the room two people wait in and leaves, or a third person
        // presses quit while waiting: the two still play together.
        {"--clients 2 --players 4 --games 1 --seed 5 --speed 20 --pass-through 1", 0, 1},
        {"--clients 3 --players 4 --games 1 --seed 5 --speed 20 --quit 2@2", 0, 1},
        // The master client in the background in its own turn, then back too late.
        {"--clients 3 --players 3 --games 1 --seed 7 --speed 10 --pause 0@2.9+40", 1, 1},
        // The master client in the background at the end of its deal: the deal's
        // acknowledgements go again to the new master client, who gives the first turn.
        {"--clients 3 --players 3 --games 1 --seed 7 --speed 10 --pause 0@2.88+10", 0, 1},
        // Back too late: "Left Table", never "No Network" over it.
        {"--clients 2 --players 2 --games 1 --seed 7 --speed 10 --pause 1@5+60", 1, 1},
        // A table that started after the 20 s wait, then the next random table.
        {"--clients 3 --players 4 --games 2 --speed 20 --seed 3", 0, 0},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.flags);
        int left = 0;
        const nlohmann::json summary = runFaulty(run.flags, left);
        EXPECT_EQ(left, run.leftTable);
        if (run.tables > 0) {
            EXPECT_EQ(summary["tables"], run.tables) << summary.dump();
        }
    }
}

// A client's network cut while it plays: its room client gets back by itself once the
// network is restored, the master hands it the table, and from that resync on it sees the
// same game as its tablemates. Past the room's window it is sent away instead.
TEST_F(OnlineSimTest, ACutClientComesBackToItsSeatWithinTheWindow) {
    struct Case {
        std::string flags;
        int back;      // cuts that ended in the client's own seat again
        int leftTable; // clients sent away
    };
    const std::vector<Case> cases = {
        {"--clients 4 --players 4 --games 1 --seed 5 --speed 20 --cut 2@8+4", 1, 0},
        // The master client itself: the role passes on, and it still comes back.
        {"--clients 3 --players 3 --games 1 --seed 7 --speed 20 --cut 0@3+6", 1, 0},
        {"--clients 3 --players 3 --games 1 --seed 7 --speed 20 --cut 1@3+70", 0, 1},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.flags);
        int left = 0;
        const nlohmann::json summary = runFaulty(run.flags, left);
        EXPECT_EQ(left, run.leftTable);
        EXPECT_EQ(summary["tables"], 1) << summary.dump();
        EXPECT_EQ(summary["cuts"], 1);
        EXPECT_EQ(summary["cuts_back"], run.back) << summary.dump();
    }
}

TEST_F(OnlineSimTest, ACutAcrossTheEndOfTheGameEndsWithTheResultsOrTheDialog) {
    struct Case {
        std::string flags;
        int back;
        int leftTable;
    };
    const std::vector<Case> cases = {
        // The other player shows while client 1 is away: it is back during the declarations
        // (its reconnect comes about half a second after the network) and gets the table
        // with the outcome. With the network back later than about 3.5 s it depends on the
        // backoff whether it is back before the other leaves (the game over) or after.
        {"--clients 2 --players 2 --games 1 --seed 5 --speed 20 --cut 1@10+3", 1, 0},
        // Back only after the other one finished and left: nobody is left to send the table.
        {"--clients 2 --players 2 --games 1 --seed 5 --speed 20 --cut 1@10+20", 0, 1},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.flags);
        int left = 0;
        const nlohmann::json summary = runFaulty(run.flags, left);
        EXPECT_EQ(left, run.leftTable);
        EXPECT_EQ(summary["cuts"], 1);
        EXPECT_EQ(summary["cuts_back"], run.back) << summary.dump();
    }
}

TEST_F(OnlineSimTest, CutsDuringTheDealTwoAtOnceAndOnTheResultScreenComeBack) {
    struct Case {
        std::string flags;
        int cuts;
    };
    const std::vector<Case> cases = {
        {"--clients 3 --players 3 --games 1 --seed 7 --speed 20 --cut 2@0.6+4", 1}, // the deal
        {"--clients 4 --players 4 --games 1 --seed 5 --speed 20 --cut 1@8+4 --cut 3@8+4", 2},
        // Friends on the result screen: the rematch waits for the one away.
        {"--friends --clients 3 --players 3 --games 2 --seed 7 --speed 20 --cut 2@39+2", 1},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.flags);
        int left = 0;
        const nlohmann::json summary = runFaulty(run.flags, left);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(summary["cuts"], run.cuts);
        EXPECT_EQ(summary["cuts_back"], run.cuts) << summary.dump();
    }
}

TEST_F(OnlineSimTest, RefusesABadAddressOrTraceFolder) {
    EXPECT_EQ(runSim("--online http://127.0.0.1:1/v1 --clients 1").status, 2);
    EXPECT_EQ(runSim("--online " + address() + " --clients 1 --trace-dir /proc/velmora-no").status, 2);
    EXPECT_NE(runSim("--online " + address() + " --clients 0").status, 0);
    EXPECT_NE(runSim("--online " + address() + " --speed 0").status, 0);
    EXPECT_NE(runSim("--online " + address() + " --threads -1").status, 0);
    for (const std::string fault : {"--drop 1", "--drop x@3", "--drop 1@3+2", "--pause 1@3", "--pause 1@3+0",
                                    "--drop 4@1", "--pause 1@-2+3", "--quit 1@3+2",
                                    "--quit 4@1", "--cut 1@3", "--cut 1@3+0", "--cut 4@1+2"}) {
        EXPECT_EQ(runSim("--online " + address() + " --clients 4 " + fault).status, 2) << fault;
    }
}

} // namespace
} // namespace velmora::testing
