// Many online tables in one process, every seat a person whose client draws and discards
// as soon as it gets the turn: measures, in real time, how long it takes from the call
// of a discard on the sender until the next turn has reached each client of the table
// (decoded, checked, acknowledged by everyone, passed on by the master client). All apps
// are stepped round-robin as fast as they go, as the online simulator does, so the
// figures include the wait for each app's next frame.
#include "NetTestSupport.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::testing;
using Clock = std::chrono::steady_clock;

namespace {

struct Seat {
    NetClient* client = nullptr;
    std::size_t turnsSeen = 0; // "setPlayerTurn" calls recorded so far
};

struct Table {
    std::vector<Seat> seats;
    std::vector<Clock::time_point> discardedAt; // by turn number
    int turnsPlayed = 0;
};

std::size_t turnCalls(NetClient& client) {
    const auto& calls = client.table().mCalls;
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("setPlayerTurn ", 0) == 0;
    }));
}

int lastTurn(NetClient& client) {
    const auto& calls = client.table().mCalls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->rfind("setPlayerTurn ", 0) == 0) {
            return std::stoi(it->substr(14));
        }
    }
    return 0;
}

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[std::min(samples.size() - 1,
                                                    static_cast<std::size_t>(fraction * samples.size()))];
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"velmora-net-bench: discard-to-next-turn latency of online tables on loopback"};
    int tables = 25;
    int players = 4;
    int turns = 40;
    int serverThreads = 2;
    cli.add_option("--tables", tables, "tables")->check(CLI::Range(1, 500));
    cli.add_option("--players", players, "people at every table")->check(CLI::Range(2, 4));
    cli.add_option("--turns", turns, "turns played at every table")->check(CLI::Range(1, 10000));
    cli.add_option("--server-threads", serverThreads, "I/O threads of the room server")
        ->check(CLI::Range(1, 64));
    CLI11_PARSE(cli, argc, argv);

    rooms::ServerOptions options;
    options.port = 0;
    options.threads = serverThreads;
    rooms::RoomServer server(options);
    if (auto problem = server.start()) {
        std::fprintf(stderr, "velmora-net-bench: %s\n", problem->message.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<NetClient>> clients;
    std::vector<Table> all(tables);
    auto stepAll = [&] {
        for (auto& client : clients) {
            client->app().step();
        }
    };
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (Table& table : all) {
        for (int p = 0; p < players; ++p) {
            clients.push_back(std::make_unique<NetClient>("p" + std::to_string(clients.size()),
                                                          server.port(), players));
            clients.back()->app().log().setEnabled(false);
            // No game timer runs (the wait for players included); only messages move.
            clients.back()->app().clock().setTimeScale(0.0);
            clients.back()->net().initNetwork(false);
            table.seats.push_back({clients.back().get(), 0});
            while (!clients.back()->net().roomClient().inRoom() && Clock::now() < deadline) {
                stepAll();
            }
        }
    }
    auto allSeated = [&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->seated(); });
    };
    while (!allSeated() && Clock::now() < deadline) {
        stepAll();
    }
    for (auto& client : clients) {
        client->net().onDealComplete();
    }

    std::vector<double> latencies; // milliseconds, one per client and turn
    const auto started = Clock::now();
    int finished = 0;
    long long rounds = 0; // frames of every app
    while (finished < tables && Clock::now() < deadline) {
        stepAll();
        ++rounds;
        const auto now = Clock::now();
        finished = 0;
        for (Table& table : all) {
            for (Seat& seat : table.seats) {
                const std::size_t seen = turnCalls(*seat.client);
                for (; seat.turnsSeen < seen; ++seat.turnsSeen) {
                    if (seat.turnsSeen >= 1 && seat.turnsSeen <= table.discardedAt.size()) {
                        latencies.push_back(std::chrono::duration<double, std::milli>(
                                                now - table.discardedAt[seat.turnsSeen - 1])
                                                .count());
                    }
                }
            }
            // The holder of the turn plays it as soon as its own client knows.
            if (table.turnsPlayed < turns) {
                for (Seat& seat : table.seats) {
                    const int id = static_cast<int>(seat.client->net().localActor());
                    if (seat.turnsSeen == static_cast<std::size_t>(table.turnsPlayed) + 1 &&
                        lastTurn(*seat.client) == id) {
                        seat.client->net().onDeckCardTaken(id);
                        table.discardedAt.push_back(Clock::now());
                        seat.client->net().onCardDrop(id, WireCard{table.turnsPlayed % 13 + 1,
                                                                   table.turnsPlayed % 4, 0});
                        ++table.turnsPlayed;
                        break;
                    }
                }
            }
            const bool done = table.turnsPlayed == turns &&
                              std::all_of(table.seats.begin(), table.seats.end(), [&](const Seat& s) {
                                  return s.turnsSeen >= static_cast<std::size_t>(turns) + 1;
                              });
            finished += done ? 1 : 0;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("{\"tables\":%d,\"players\":%d,\"turns\":%d,\"complete\":%s,\"samples\":%zu,"
                "\"seconds\":%.2f,\"round_ms\":%.3f,\"p50_ms\":%.2f,\"p99_ms\":%.2f,\"max_ms\":%.2f}\n",
                tables, players, turns, finished == tables ? "true" : "false", latencies.size(),
                seconds, rounds > 0 ? 1000.0 * seconds / static_cast<double>(rounds) : 0.0, percentile(latencies, 0.50), percentile(latencies, 0.99),
                percentile(latencies, 1.0));
    clients.clear();
    server.stop();
    return finished == tables ? 0 : 1;
}
