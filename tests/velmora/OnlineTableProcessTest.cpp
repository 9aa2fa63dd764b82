// Four velmora programs at one random online table of a velmora-rooms started on a free
// loopback port, each its own process with its own trace. One of them is killed with
// SIGKILL in the middle of the game (its connection simply ends, as when a device is gone);
// the other three play the game to its results, the killed person's seat played by the
// computer, and their traces agree on every draw, discard, declaration and result.
//
// The programs keep virtual time to a multiple of real time (--speed), so they meet inside
// the table's 20 s wait; every wait of the test reads the traces, with caps far beyond
// what the game needs.
#include "ChildProcess.h"
#include "RoomServiceProcess.h"
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"
#include "table/TraceAgreement.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace velmora::testing {
namespace {

constexpr int PEOPLE = 4;
// Virtual seconds per real second: the 20 s wait lasts 4 s of real time (the others join
// within half a second of the first), and the game, with the computer's delays for the
// killed seat, about 20 s.
constexpr const char* SPEED = "5";
// Real seconds, each far beyond what it needs; reaching one is a failure, not a step of
// the test. Together they stay inside the test's own time limit.
constexpr double JOIN_CAP = 30.0;
constexpr double KILL_CAP = 60.0;
constexpr double FINISH_CAP = 120.0;
// Discards the killed program has traced when it is killed (its own and the others').
constexpr int DISCARDS_BEFORE_THE_KILL = 3;

using Lines = std::vector<nlohmann::json>;

// The complete lines of a trace file that is still being written.
Lines traceLines(const std::filesystem::path& file) {
    const std::string text = engine::readWholeFile(file).value_or("");
    Lines lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) {
            break; // no line break yet: the rest of the line is on its way
        }
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

std::vector<const nlohmann::json*> events(const Lines& lines, const std::string& name) {
    std::vector<const nlohmann::json*> found;
    for (const nlohmann::json& line : lines) {
        if (line.is_object() && line.value("ev", "") == name) {
            found.push_back(&line);
        }
    }
    return found;
}

// Polls until `done` holds or `seconds` have passed; whether it held.
bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The lines of the game that the trace's last seating began, up to and with its results.
Lines lastGame(const Lines& lines) {
    Lines game;
    for (const nlohmann::json& line : lines) {
        const std::string event = line.is_object() ? line.value("ev", "") : "";
        if (event == "seated") {
            game.clear();
        }
        game.push_back(line);
        if (event == "results") {
            break;
        }
    }
    return game;
}

class OnlineTableProcessTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_GT(mRooms.port(), 0); }

    std::filesystem::path trace(int person) const {
        return mFolder.path() / ("trace-" + std::to_string(person) + ".jsonl");
    }
    Lines lines(int person) const { return traceLines(trace(person)); }

    void start(int person) {
        const std::string name = "person-" + std::to_string(person);
        std::vector<std::string> line = {velmoraProgram(), "--headless", "--mode", "online", "--players",
                                         std::to_string(PEOPLE), "--local", "bot", "--speed", SPEED,
                                         "--games", "1", "--seed", std::to_string(31 + person),
                                         "--data-dir", (mFolder.path() / name).string(),
                                         "--trace", trace(person).string(), "--verbose",
                                         // A cap of its own, in virtual seconds, should the test be gone.
                                         "--run-for", "3000",
                                         "--set", "rooms.address=" + mRooms.address(),
                                         // No profile service: the computer takes built-in names.
                                         "--set", "profiles.address=http://127.0.0.1:9/"};
        for (const std::string& setting : loopbackSettings()) {
            line.push_back(setting);
        }
        mPrograms[person] = std::make_unique<ChildProcess>(line, Environment{}, mFolder.path() / (name + ".out"),
                                                           mFolder.path() / (name + ".err"));
        ASSERT_TRUE(mPrograms[person]->started());
    }

    // The end of the program's log, for a failure's message.
    std::string errors(int person) const {
        const std::string log =
            engine::readWholeFile(mFolder.path() / ("person-" + std::to_string(person) + ".err")).value_or("");
        constexpr std::size_t shown = 3000;
        return log.size() <= shown ? log : "..." + log.substr(log.size() - shown);
    }

    TemporaryFolder mFolder{"velmora-processes-"};
    RoomServiceProcess mRooms{mFolder.path() / "rooms.err"};
    std::unique_ptr<ChildProcess> mPrograms[PEOPLE];
};

// The parameter is the person killed: 0 created the room and is its master client (the role
// passes to another), 3 joined last.
TEST_P(OnlineTableProcessTest, TheThreeLeftFinishTheGameAlikeWithTheKilledSeatPlayedByTheComputer) {
    const int killed = GetParam();
    // The first creates the room; the others then find it by random matchmaking.
    start(0);
    ASSERT_TRUE(waitUntil([&] { return !events(lines(0), "room").empty(); }, JOIN_CAP)) << errors(0);
    EXPECT_TRUE((*events(lines(0), "room")[0])["master"].get<bool>());
    for (int person = 1; person < PEOPLE; ++person) {
        start(person);
    }
    for (int person = 0; person < PEOPLE; ++person) {
        SCOPED_TRACE(person);
        // The room is noted in the frame the program finds itself in it, which can be the
        // frame after its seating.
        ASSERT_TRUE(waitUntil(
            [&] {
                const Lines seen = lines(person);
                return !events(seen, "seated").empty() && !events(seen, "room").empty();
            },
            JOIN_CAP))
            << errors(person);
    }
    // One table of four people: the same room, every seat a person's.
    std::set<std::string> rooms;
    std::set<long long> actors;
    for (int person = 0; person < PEOPLE; ++person) {
        const Lines seen = lines(person);
        rooms.insert((*events(seen, "room")[0])["name"].get<std::string>());
        const nlohmann::json& seated = *events(seen, "seated")[0];
        ASSERT_EQ(seated["seats"].size(), static_cast<std::size_t>(PEOPLE)) << seated.dump();
        for (const nlohmann::json& seat : seated["seats"]) {
            EXPECT_FALSE(seat["ai"].get<bool>()) << "the wait ended before the table filled: " << seated.dump();
        }
        actors.insert(seated["local"].get<long long>());
    }
    EXPECT_EQ(rooms.size(), 1u);
    ASSERT_EQ(actors.size(), static_cast<std::size_t>(PEOPLE));
    const long long killedSeat = (*events(lines(killed), "seated")[0])["local"].get<long long>();

    ASSERT_TRUE(waitUntil([&] { return events(lines(killed), "discard").size() >= DISCARDS_BEFORE_THE_KILL; },
                          KILL_CAP))
        << errors(killed);
    mPrograms[killed]->kill();
    const Lines lastSeen = lines(killed);
    ASSERT_TRUE(events(lastSeen, "show").empty()) << "the game was no longer under way when the program was killed";

    std::vector<int> left;
    for (int person = 0; person < PEOPLE; ++person) {
        if (person != killed) {
            left.push_back(person);
        }
    }
    // Each stops by itself once its game has reached its results (--games 1).
    const auto finishBy = std::chrono::steady_clock::now() + std::chrono::duration<double>(FINISH_CAP);
    for (int person : left) {
        SCOPED_TRACE(person);
        const double remaining =
            std::chrono::duration<double>(finishBy - std::chrono::steady_clock::now()).count();
        const std::optional<int> status = mPrograms[person]->waitFor(std::max(remaining, 0.0));
        const Lines seen = lines(person);
        ASSERT_TRUE(status) << "no results in time; its trace ends with "
                            << (seen.empty() ? std::string("nothing") : seen.back().dump());
        EXPECT_EQ(*status, 0) << errors(person);
    }

    std::vector<Lines> agreed;
    for (int person : left) {
        SCOPED_TRACE(person);
        const Lines game = lastGame(lines(person));
        ASSERT_EQ(events(game, "results").size(), 1u);
        const nlohmann::json& results = *events(game, "results")[0];
        const bool killedSeatScored = results["winner"].get<long long>() == killedSeat ||
                                      results["points"].contains(std::to_string(killedSeat));
        EXPECT_TRUE(killedSeatScored) << results.dump();
        // The seat went to the computer, which played it on to its declaration or show.
        const auto takeover = std::find_if(game.begin(), game.end(), [&](const nlohmann::json& line) {
            return line.value("ev", "") == "takeover" && line.value("seat", 0LL) == killedSeat;
        });
        ASSERT_NE(takeover, game.end());
        EXPECT_TRUE(std::any_of(takeover, game.end(), [&](const nlohmann::json& line) {
            const std::string event = line.value("ev", "");
            return line.value("seat", 0LL) == killedSeat &&
                   (event == "draw" || event == "discard" || event == "declare" || event == "show");
        }));
        agreed.push_back(agreedTraceEvents(game));
    }
    for (std::size_t i = 1; i < agreed.size(); ++i) {
        SCOPED_TRACE(left[i]);
        ASSERT_EQ(agreed[i].size(), agreed[0].size());
        for (std::size_t k = 0; k < agreed[0].size(); ++k) {
            ASSERT_EQ(agreed[i][k], agreed[0][k]) << "event " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KilledPerson, OnlineTableProcessTest, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("TheMasterClient") : std::string("AnotherPerson");
                         });

} // namespace
} // namespace velmora::testing
