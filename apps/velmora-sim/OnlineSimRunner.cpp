// The loop of the online simulator: clients join one after another (so each table has a
// creator), spread over several threads that each step their own clients' frames as long
// as a client's virtual time is behind speed times the real time since it started. A
// client's game ends when its result screen opens; it then takes the path to a new random
// table (friends: waits for the rematch in the same room, FriendTables.h), until its games
// are played.
#include "OnlineSimRunner.h"

#include "ClientThread.h"
#include "FriendTables.h"
#include "GameReport.h"
#include "PassThroughClient.h"
#include "SimClient.h"

#include "net/NetManager.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace velmora::sim {

namespace {

// Real seconds a client may take to be in a room after it started connecting.
constexpr double JOIN_CAP_SECONDS = 30.0;
// How often the joining looks whether the newest client is in its room yet.
constexpr std::chrono::microseconds JOIN_LOOK{200};

// A client's seed: S and the client's number mixed, so neighbouring clients differ widely.
std::uint64_t clientSeed(std::uint64_t seed, int client) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(client + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One game as a client saw it, kept for the comparison at the end: the events its
// tablemates must agree on (from a resync on, when it got the table back by one: then they
// are the last of its tablemates'), and the real times (seconds of the run) at which each
// of its discards and turns reached its table.
struct PlayedGame {
    int client = 0;
    std::vector<nlohmann::json> agreed;
    bool fromResync = false;
    std::vector<double> discardTimes;
    std::vector<double> turnTimes;
};

// Removes the clients' data folders when the run ends.
struct FolderCleanup {
    std::filesystem::path mPath;
    ~FolderCleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
};

} // namespace

std::optional<ClientFault> parseClientFault(const std::string& text, FaultKind kind) {
    ClientFault fault;
    fault.mKind = kind;
    const bool lasting = kind == FaultKind::Pause || kind == FaultKind::Cut;
    const std::size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        return std::nullopt;
    }
    const std::size_t plus = text.find('+', at);
    if (lasting != (plus != std::string::npos)) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        fault.mClient = std::stoi(text.substr(0, at), &used);
        if (used != at || fault.mClient < 0) {
            return std::nullopt;
        }
        const std::string when = text.substr(at + 1, lasting ? plus - at - 1 : std::string::npos);
        fault.mAt = std::stod(when, &used);
        if (used != when.size() || fault.mAt < 0.0) {
            return std::nullopt;
        }
        if (lasting) {
            const std::string length = text.substr(plus + 1);
            fault.mFor = std::stod(length, &used);
            if (used != length.size() || fault.mFor <= 0.0) {
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return fault;
}

int runOnlineSimulation(const OnlineSimOptions& options, std::ostream& out, std::ostream& errors) {
    if (options.mAddress.rfind("ws://", 0) != 0) {
        errors << "velmora-sim: the room service address must start with ws:// (" << options.mAddress << ")\n";
        return 2;
    }
    if (!options.mTraceDir.empty()) {
        std::error_code problem;
        std::filesystem::create_directories(options.mTraceDir, problem);
        if (problem) {
            errors << "velmora-sim: cannot make the trace folder " << options.mTraceDir.string() << '\n';
            return 2;
        }
    }
    if (options.mFriends && options.mClients % options.mPlayers != 0) {
        errors << "velmora-sim: --friends seats the clients in groups of " << options.mPlayers
               << "; " << options.mClients << " clients do not make whole groups\n";
        return 2;
    }
    for (const ClientFault& fault : options.mFaults) {
        if (options.mFriends && fault.mKind == FaultKind::Drop) {
            errors << "velmora-sim: --drop is for random tables (a friend's table waits for every friend)\n";
            return 2;
        }
        if (fault.mClient >= options.mClients) {
            errors << "velmora-sim: there is no client " << fault.mClient << " to stage a fault for\n";
            return 2;
        }
    }
    const std::uint64_t seed = options.mSeed ? *options.mSeed : std::random_device{}();
    FolderCleanup dataRoot{std::filesystem::temp_directory_path() /
                           ("velmora-sim-online-" + std::to_string(::getpid()))};

    const SimClock::time_point simStart = SimClock::now();
    std::optional<FriendTables> friends;
    if (options.mFriends) {
        friends.emplace(options.mPlayers, options.mGames);
    }

    // What the clients' threads share, all guarded by `record`: the output, the games
    // played by table, the count of game lines, the exit status and the friends' groups.
    std::mutex record;
    // By room and the actors seated: the clients of one table may be at different games
    // of their own (one table ends sooner than another), and a room may hold more games.
    std::map<std::string, std::vector<PlayedGame>> tables;
    int exitStatus = 0;
    int gameLines = 0;
    std::atomic<int> cutsBack = 0;
    // A client goes: what it counted goes into the run's figures first.
    auto release = [&](std::unique_ptr<SimClient>& slot) {
        cutsBack += slot->cutsBack();
        slot.reset();
    };
    // A due drop: the game so far goes to the trace file, then the app goes away at once
    // (its connection closes without leaving the room), and its game is not compared.
    // A due quit: the person leaves the table as the quit dialog does (the others read
    // why), and the app goes away once that has been sent.
    auto drop = [&](std::unique_ptr<SimClient>& client) {
        const bool quit = client->quitDue();
        if (quit) {
            client->quitTable();
        }
        client->takeTrace(client->mTraceFile.is_open() ? &client->mTraceFile : nullptr);
        nlohmann::ordered_json line;
        line["client"] = client->number();
        line["room"] = client->room();
        line["game"] = client->mGamesPlayed + 1;
        line[quit ? "quit_at" : "dropped_at"] = rounded(client->app().clock().time(), 1);
        {
            std::lock_guard lock(record);
            out << line.dump() << '\n';
        }
        release(client);
    };
    auto settle = [&](std::unique_ptr<SimClient>& slot) {
        if (slot->dropDue() || slot->quitDue()) {
            drop(slot);
            return;
        }
        SimClient& client = *slot;
        if (client.awaitingNextGame()) {
            return;
        }
        const SimClient::GameState state = client.gameState();
        if (state == SimClient::GameState::Playing) {
            return;
        }
        std::lock_guard lock(record);
        const int game = ++client.mGamesPlayed;
        std::vector<nlohmann::json> agreed = client.takeTrace(client.mTraceFile.is_open() ? &client.mTraceFile : nullptr);
        nlohmann::ordered_json line;
        line["client"] = client.number();
        line["room"] = client.room();
        line["game"] = game;
        ++gameLines;
        if (state == SimClient::GameState::Left) {
            line["left_table"] = client.lastDialogTitle();
            out << line.dump() << '\n';
            release(slot); // it did not stay: its game is not compared
            return;
        }
        if (state == SimClient::GameState::Failed) {
            line["error"] = "the game did not end with results";
            line["in_room"] = client.inRoom();
            line["room_players"] = client.inRoom() ? client.table()->mNetMgr->roomPlayerCount() : 0;
            line["seats"] = client.table() == nullptr ? 0 : client.table()->mPlayers.size();
            out << line.dump() << '\n';
            exitStatus = 1;
            release(slot); // its app goes away, and with it its place in the room
            return;
        }
        GameManager& table = *client.table();
        line["players"] = options.mPlayers;
        addGameOutcome(line, table, client.app().context<GameContext>());
        line["turns"] = table.mTurns;
        line["reshuffles"] = table.model().reshuffles();
        line["virtual_s"] = rounded(client.gameVirtualSeconds(), 1);
        line["wall_ms"] = rounded(client.gameWallMs(), 1);
        out << line.dump() << '\n';
        // Friends play all their games in one room, with the same people: the game number
        // tells them apart. Clients that went on to bot-filled tables from one room each
        // played a table of their own.
        const std::string gameKey = friends || client.atBotTable() ? " #" + std::to_string(game) : std::string();
        const std::string tableKey = client.atBotTable() ? "bot-table client-" + std::to_string(client.number())
                                                         : client.room() + " " + client.seatedActors();
        tables[tableKey + gameKey].push_back(
            PlayedGame{client.number(), std::move(agreed), client.fromResync(), client.takeDiscardTimes(),
                       client.takeTurnTimes()});
        if (friends) {
            friends->gameEnded(client.number(), game);
        }
        if (game < options.mGames && friends) {
            client.awaitNextGame();
        } else if (game < options.mGames) {
            client.startNextGame();
        } else {
            // A person done playing leaves: a room left open after the game must not hold
            // someone who never answers (newcomers would wait for them for ever). They leave
            // a random table as a person who quits does, with a reason: a connection that
            // just ends reads as a lost one, and the last person left at the table would be
            // told so. (Friends all stop after the same game.)
            if (!friends) {
                client.leaveTable();
            }
            release(slot);
        }
    };

    // Set by a client's thread once the client is in a room or has gone: the next client
    // may join then.
    std::vector<std::atomic<bool>> joinedOrGone(static_cast<std::size_t>(options.mClients));
    std::atomic<bool> joining = true;
    // One round of one client on its thread: its game settled, its friends' steps taken
    // (the creator tells its code once its table is there, which can be after it joined
    // its room), then its due frames.
    auto round = [&](std::unique_ptr<SimClient>& slot) {
        const auto number = static_cast<std::size_t>(slot->number());
        settle(slot);
        if (friends && slot && slot->table() != nullptr) {
            std::lock_guard lock(record);
            if (joining) {
                friends->arrange(slot->number(), *slot->table());
            }
            friends->poll(slot->number(), *slot->table());
        }
        if (slot) {
            slot->stepDue(options.mSpeed, simStart);
        }
        if (!slot || slot->inRoom()) {
            joinedOrGone[number] = true;
        }
        return slot ? slot->nextFrameDue(options.mSpeed) : SimClock::time_point::max();
    };

    // Last, so the threads end (and their clients go) before anything they use.
    const int threadCount = std::clamp(options.mThreads > 0 ? options.mThreads
                                                            : static_cast<int>(std::thread::hardware_concurrency()),
                                       1, options.mClients);
    std::vector<std::unique_ptr<ClientThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.push_back(std::make_unique<ClientThread>(round));
    }

    // One client joins at a time, so the first at each table creates its room.
    for (int k = 0; k < options.mClients; ++k) {
        const std::filesystem::path folder = dataRoot.mPath / ("client-" + std::to_string(k));
        std::filesystem::create_directories(folder);
        auto traceFile = std::make_shared<std::ofstream>();
        if (!options.mTraceDir.empty()) {
            const std::filesystem::path file = options.mTraceDir / ("client-" + std::to_string(k) + ".jsonl");
            traceFile->open(file);
            if (!*traceFile) {
                errors << "velmora-sim: cannot write the trace file " << file.string() << '\n';
                return 2;
            }
        }
        threads[static_cast<std::size_t>(k % threadCount)]->add([&, k, folder, traceFile] {
            auto client = std::make_unique<SimClient>(k, options, folder, clientSeed(seed, k));
            for (const ClientFault& fault : options.mFaults) {
                if (fault.mClient == k) {
                    client->addFault(fault);
                }
            }
            client->mTraceFile = std::move(*traceFile);
            return client;
        });
        const SimClock::time_point joiningSince = SimClock::now();
        while (!joinedOrGone[static_cast<std::size_t>(k)]) {
            if (secondsSince(joiningSince) > JOIN_CAP_SECONDS) {
                errors << "velmora-sim: client " << k << " found no room at " << options.mAddress << '\n';
                return 1;
            }
            std::this_thread::sleep_for(JOIN_LOOK);
        }
    }
    joining = false;
    // Each passer stays about a virtual second, well inside the 20 s the tables wait.
    int passedThrough = 0;
    for (int k = 0; k < options.mPassThrough; ++k) {
        passedThrough += passThroughRandomRoom(options.mAddress, options.mPlayers, 1.0 / options.mSpeed) ? 1 : 0;
    }
    const SimClock::time_point runStart = SimClock::now();
    for (auto& thread : threads) {
        thread->finishWhenEmpty();
    }
    for (auto& thread : threads) {
        thread->join();
    }

    // Every table: each client's game against the first client's at that table; and how
    // long each discard took, from the sender's table (the first to see it) to the next
    // turn on every client's table.
    nlohmann::ordered_json mismatches = nlohmann::ordered_json::array();
    std::vector<double> turnLatencies;
    for (const auto& [room, games] : tables) {
        // A client that got the table back by a resync missed moves: its times do not
        // line up with the others'.
        std::vector<const PlayedGame*> whole;
        for (const PlayedGame& game : games) {
            if (!game.fromResync) {
                whole.push_back(&game);
            }
        }
        std::vector<double> sent;
        for (const PlayedGame* game : whole) {
            for (std::size_t k = 0; k < game->discardTimes.size(); ++k) {
                if (k >= sent.size()) {
                    sent.push_back(game->discardTimes[k]);
                } else {
                    sent[k] = std::min(sent[k], game->discardTimes[k]);
                }
            }
        }
        for (const PlayedGame* game : whole) {
            // The first turn comes before any discard; turn k + 1 follows discard k.
            for (std::size_t k = 0; k < sent.size() && k + 1 < game->turnTimes.size(); ++k) {
                if (game->turnTimes[k + 1] >= sent[k]) {
                    turnLatencies.push_back((game->turnTimes[k + 1] - sent[k]) * 1000.0);
                }
            }
        }
        if (whole.empty()) {
            continue; // nobody saw the whole game to compare with
        }
        const PlayedGame& reference = *whole.front();
        for (const PlayedGame& other : games) {
            if (&other == &reference) {
                continue;
            }
            // A returner's events are the last ones of the reference's.
            const std::size_t offset = other.fromResync && other.agreed.size() <= reference.agreed.size()
                                           ? reference.agreed.size() - other.agreed.size()
                                           : 0;
            const std::size_t compared = reference.agreed.size() - offset;
            const std::size_t common = std::min(compared, other.agreed.size());
            std::size_t at = 0;
            while (at < common && reference.agreed[offset + at] == other.agreed[at]) {
                ++at;
            }
            if (at == common && compared == other.agreed.size()) {
                continue;
            }
            nlohmann::ordered_json mismatch;
            mismatch["room"] = room.substr(0, room.find(' '));
            mismatch["clients"] = {reference.client, other.client};
            mismatch["event"] = offset + at;
            mismatch["expected"] = at < compared ? reference.agreed[offset + at] : nlohmann::json();
            mismatch["got"] = at < other.agreed.size() ? other.agreed[at] : nlohmann::json();
            mismatches.push_back(std::move(mismatch));
        }
    }
    nlohmann::ordered_json summary;
    summary["tables"] = tables.size();
    summary["games"] = gameLines;
    summary["consistent"] = mismatches.empty();
    summary["mismatches"] = mismatches;
    if (!turnLatencies.empty()) {
        std::sort(turnLatencies.begin(), turnLatencies.end());
        const auto at = [&](double share) {
            const std::size_t index = static_cast<std::size_t>(share * static_cast<double>(turnLatencies.size() - 1));
            return rounded(turnLatencies[index], 2);
        };
        summary["discard_to_turn_ms"] = {{"p50", at(0.50)}, {"p99", at(0.99)}, {"max", at(1.0)},
                                         {"samples", turnLatencies.size()}};
    }
    if (options.mPassThrough > 0) {
        summary["passed_through"] = passedThrough;
    }
    const auto cuts = std::count_if(options.mFaults.begin(), options.mFaults.end(),
                                    [](const ClientFault& fault) { return fault.mKind == FaultKind::Cut; });
    if (cuts > 0) {
        summary["cuts"] = cuts;
        summary["cuts_back"] = cutsBack.load();
    }
    summary["wall_s"] = rounded(secondsSince(runStart), 2);
    out << summary.dump() << '\n';
    if (!mismatches.empty()) {
        exitStatus = 1;
    }
    return exitStatus;
}

} // namespace velmora::sim
