// velmora-rooms-lobby-bench: what a random join costs Redis with many rooms listed. It
// starts a redis-server of its own, lists R rooms through one node's cluster directory
// (all full, or all with seats free), then times joinRandom: the round trip as the node
// sees it, and the time Redis spent per script call (INFO commandstats), which is the
// time every other node waits meanwhile.
#include "ChildProcess.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/cluster/ClusterDirectory.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

namespace {

using namespace velmora::rooms;
using Clock = std::chrono::steady_clock;

Claim wait(const std::function<void(ClusterDirectory::Answer)>& ask) {
    std::promise<Claim> answered;
    auto claim = answered.get_future();
    ask([&answered](Claim value) { answered.set_value(std::move(value)); });
    return claim.get();
}

// Microseconds Redis spent per EVALSHA since the last reset.
double redisMicrosecondsPerCall(RedisConnection& redis) {
    auto info = redis.command({"INFO", "commandstats"});
    if (!info) {
        return 0;
    }
    const std::string& text = info.value().text;
    auto at = text.find("cmdstat_evalsha:");
    if (at == std::string::npos) {
        return 0;
    }
    auto per = text.find("usec_per_call=", at);
    return std::stod(text.substr(per + 14));
}

struct Figures {
    double listSeconds = 0;
    double wallMicroseconds = 0; // per join, as the node waits for it
    double redisMicroseconds = 0; // per script call, inside Redis
    int seated = 0;
};

Figures measure(int rooms, int joins, bool full) {
    Figures figures;
    velmora::rooms::testing::RedisProcess redisServer;
    if (auto problem = redisServer.start()) {
        std::fprintf(stderr, "cannot start redis-server: %s\n", problem->message.c_str());
        std::exit(1);
    }
    ClusterOptions options;
    options.advertise = "ws://127.0.0.1:1/v1";
    ClusterDirectory directory(options, {"127.0.0.1", redisServer.port()}, {}, {});
    if (auto problem = directory.start()) {
        std::fprintf(stderr, "cannot join the cluster: %s\n", problem->message.c_str());
        std::exit(1);
    }
    RedisConnection redis({"127.0.0.1", redisServer.port()});
    SpaceKey space{"velmora", "v6.0"};
    ClusterListing listing;
    listing.maxPlayers = full ? 1 : 4; // the creator fills a room of one
    listing.lobbyValues = {{"RUMMY", 4}};

    Clock::time_point start = Clock::now();
    std::promise<void> listed;
    for (int i = 0; i < rooms; ++i) {
        bool last = i + 1 == rooms;
        directory.create(space, "room" + std::to_string(i), listing,
                         [&listed, last](Claim) {
                             if (last) {
                                 listed.set_value();
                             }
                         });
    }
    listed.get_future().wait();
    figures.listSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    redis.command({"CONFIG", "RESETSTAT"});
    start = Clock::now();
    for (int i = 0; i < joins; ++i) {
        Claim claim = wait([&](ClusterDirectory::Answer answer) {
            directory.claimRandom(space, 4, {{"RUMMY", 4}}, directory.holderOf(i),
                                  std::move(answer));
        });
        figures.seated += claim.kind == Claim::Kind::Local ? 1 : 0;
    }
    figures.wallMicroseconds =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / joins;
    figures.redisMicroseconds = redisMicrosecondsPerCall(redis);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    int rooms = 100000;
    int joins = 2000;
    CLI::App app{"velmora-rooms-lobby-bench: joinRandom against many listed rooms"};
    app.add_option("--rooms", rooms, "rooms listed")->capture_default_str();
    app.add_option("--joins", joins, "random joins timed")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    for (bool full : {true, false}) {
        Figures figures = measure(rooms, joins, full);
        std::printf("%d rooms listed, %s: listed in %.1f s; joinRandom %.1f us per join at the "
                    "node, %.1f us per script call in Redis; %d of %d joins seated\n",
                    rooms, full ? "all full" : "all with seats free", figures.listSeconds,
                    figures.wallMicroseconds, figures.redisMicroseconds, figures.seated, joins);
    }
    return 0;
}
