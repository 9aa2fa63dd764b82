// velmora-rooms-bench: opens R rooms of 4 clients against a velmora-rooms child process
// on loopback, has every client send a call every 0.5 s (alternating "others" and
// "master", each client's first kind drawn at random), holds the load for a while and
// prints connected clients, join time, delivered calls per second, how even they were
// over time, delivery latency percentiles (of every call sent inside the window, late
// ones included), the server's CPU time per 1,000 delivered calls and
// its resident memory per connection (from /proc). It pins nothing: run it under
// taskset to pin the server.
#include "BenchClient.h"
#include "ServerProcess.h"

#include <boost/asio/executor_work_guard.hpp>
#include <CLI/CLI.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace velmora::rooms::bench;
using Clock = std::chrono::steady_clock;

void raiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(std::max(limit.rlim_cur, wanted), limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    std::printf("descriptor limit      %llu (hard %llu)\n",
                static_cast<unsigned long long>(limit.rlim_cur),
                static_cast<unsigned long long>(limit.rlim_max));
}

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

} // namespace

int main(int argc, char** argv) {
    int rooms = 2500;
    double holdSeconds = 60;
    int threads = 4;
    int serverThreads = 4;
    int nodes = 1;
    int inFlightLimit = 256;
    double drainSeconds = 10;
    std::string serverProgram = VELMORA_ROOMS_PROGRAM;
    CLI::App app{"velmora-rooms-bench: load generator for velmora-rooms"};
    app.add_option("--rooms", rooms, "rooms of 4 clients")->capture_default_str();
    app.add_option("--seconds", holdSeconds, "seconds to hold the load")->capture_default_str();
    app.add_option("--threads", threads, "load generator threads")->capture_default_str();
    app.add_option("--server-threads", serverThreads, "server I/O threads")->capture_default_str();
    app.add_option("--nodes", nodes, "server nodes; more than one share a redis-server of their own")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    app.add_option("--in-flight", inFlightLimit, "connections being set up at once")
        ->capture_default_str();
    app.add_option("--drain", drainSeconds,
                   "seconds to wait after the window for calls sent inside it")
        ->capture_default_str();
    app.add_option("--server", serverProgram, "velmora-rooms program")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    int clients = rooms * 4;
    // Every process inherits the limit; each holds one descriptor per client.
    raiseDescriptorLimit(static_cast<rlim_t>(clients) + 256);

    // With several nodes they share a redis-server of their own, and the rooms are
    // spread over the nodes in turn (all four clients of a room on its node).
    velmora::rooms::testing::RedisProcess redis;
    if (nodes > 1) {
        if (auto problem = redis.start()) {
            std::fprintf(stderr, "cannot start redis-server: %s\n", problem->message.c_str());
            return 1;
        }
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < nodes; ++i) {
        servers.push_back(std::make_unique<ServerProcess>());
        if (auto problem = servers.back()->start(serverProgram, serverThreads,
                                                 nodes > 1 ? redis.url() : std::string())) {
            std::fprintf(stderr, "cannot start %s: %s\n", serverProgram.c_str(),
                         problem->message.c_str());
            return 1;
        }
    }
    auto residentBytes = [&servers] {
        std::uint64_t total = 0;
        for (const auto& server : servers) {
            total += server->residentBytes();
        }
        return total;
    };
    auto cpuSeconds = [&servers] {
        double total = 0;
        for (const auto& server : servers) {
            total += server->cpuSeconds();
        }
        return total;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let it settle before measuring
    std::uint64_t baseline = residentBytes();
    std::printf("server                %s, %d node(s) from port %u, %d thread(s) each, child "
                "process(es)\n",
                serverProgram.c_str(), nodes, servers.front()->port(), serverThreads);

    boost::asio::io_context io(threads);
    auto work = boost::asio::make_work_guard(io);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&io] { io.run(); });
    }

    auto stats = std::make_unique<BenchStats>(holdSeconds);
    std::atomic<int> inFlight{0};
    std::vector<std::shared_ptr<BenchClient>> crowd;
    crowd.reserve(static_cast<std::size_t>(clients));
    Clock::time_point rampStart = Clock::now();
    for (int i = 0; i < clients; ++i) {
        while (inFlight.load() >= inFlightLimit) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ++inFlight;
        std::uint16_t port = servers[static_cast<std::size_t>(i / 4 % nodes)]->port();
        crowd.push_back(std::make_shared<BenchClient>(io, *stats, port,
                                                      "bench-" + std::to_string(i / 4), 4,
                                                      [&inFlight] { --inFlight; }));
        crowd.back()->start();
    }
    Clock::time_point rampDeadline = Clock::now() + std::chrono::seconds(120);
    while (stats->joined + stats->failed < static_cast<std::uint64_t>(clients) &&
           Clock::now() < rampDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double rampSeconds = seconds(Clock::now() - rampStart);
    std::uint64_t joinedClients = stats->joined;
    std::uint64_t loaded = residentBytes();
    std::printf("clients connected     %llu of %d (%llu failed) in %.2f s\n",
                static_cast<unsigned long long>(joinedClients), clients,
                static_cast<unsigned long long>(stats->failed.load()), rampSeconds);
    std::printf("join time per client  p50 %.2f ms, p99 %.2f ms (connect to joined, %d at once)\n",
                stats->joinLatency.percentile(0.50) / 1000.0,
                stats->joinLatency.percentile(0.99) / 1000.0, inFlightLimit);

    // Calls to "others" make three deliveries, calls to the master one (none when the
    // master calls itself). Were every client to begin with the same kind, all "others"
    // calls would fall in one half of each second, with four times the deliveries of the
    // other half, and the server would be overloaded in waves: the first kind is drawn
    // too, so the load is even over time.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> offset(0, 499);
    std::bernoulli_distribution masterFirst(0.5);
    for (auto& client : crowd) {
        client->startCalls(std::chrono::milliseconds(500), std::chrono::milliseconds(offset(random)),
                           masterFirst(random));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // every client is sending by now
    double cpuBefore = cpuSeconds();
    Clock::time_point holdStart = Clock::now();
    stats->windowEnd = nowNanoseconds() + static_cast<std::int64_t>(holdSeconds * 1e9);
    stats->windowStart = nowNanoseconds();
    std::uint64_t peak = loaded;
    while (seconds(Clock::now() - holdStart) < holdSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        peak = std::max(peak, residentBytes());
    }
    double held = seconds(Clock::now() - holdStart);
    double cpuDuring = cpuSeconds() - cpuBefore;
    // Calls sent inside the window still count when they arrive after it.
    Clock::time_point drainDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(drainSeconds));
    while (stats->delivered < stats->expected && Clock::now() < drainDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::uint64_t sent = stats->sent;
    std::uint64_t delivered = stats->delivered;
    std::uint64_t expected = stats->expected;
    std::uint64_t during = residentBytes();

    std::printf("held                  %.1f s with %llu clients (%llu lost)\n", held,
                static_cast<unsigned long long>(joinedClients - stats->lost),
                static_cast<unsigned long long>(stats->lost.load()));
    std::printf("calls sent            %.0f /s (plus %.0f /s to the master by the master, local)\n",
                static_cast<double>(sent) / held, static_cast<double>(stats->local) / held);
    std::printf("calls delivered       %.0f /s; %llu of %llu expected, %llu after the window, "
                "%llu missing %.0f s later\n",
                static_cast<double>(delivered) / held, static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(expected),
                static_cast<unsigned long long>(stats->late.load()),
                static_cast<unsigned long long>(expected > delivered ? expected - delivered : 0),
                drainSeconds);
    if (stats->shortRoomCalls > 0) {
        std::printf("calls from short rooms %llu (a seat's join failed; its deliveries are not "
                    "expected)\n",
                    static_cast<unsigned long long>(stats->shortRoomCalls.load()));
    }
    std::printf("delivery latency      p50 %.3f ms, p99 %.3f ms, p999 %.3f ms, max %.3f ms\n",
                stats->latency.percentile(0.50) / 1000.0, stats->latency.percentile(0.99) / 1000.0,
                stats->latency.percentile(0.999) / 1000.0, stats->latency.maximum() / 1000.0);
    // The last slice is cut short by the window's end; the others are whole.
    std::uint64_t fewest = UINT64_MAX;
    std::uint64_t most = 0;
    for (std::size_t i = 0; i + 1 < stats->slices; ++i) {
        fewest = std::min(fewest, stats->perSlice[i].load());
        most = std::max(most, stats->perSlice[i].load());
    }
    if (most > 0) {
        std::printf("load over time        %llu to %llu deliveries per 100 ms of send time\n",
                    static_cast<unsigned long long>(fewest), static_cast<unsigned long long>(most));
    }
    std::printf("server cpu            %.2f s in %.1f s (%.0f%% of one core, all nodes); %.2f ms per 1,000 "
                "delivered (%.1f us each)\n",
                cpuDuring, held, 100.0 * cpuDuring / held,
                delivered == 0 ? 0.0 : 1e6 * cpuDuring / static_cast<double>(delivered),
                delivered == 0 ? 0.0 : 1e6 * cpuDuring / static_cast<double>(delivered));
    double perConnection = joinedClients == 0
                               ? 0.0
                               : static_cast<double>(std::max(peak, during) - baseline) /
                                     static_cast<double>(joinedClients);
    std::printf("server memory         %.1f MiB idle, %.1f MiB after joins, %.1f MiB peak\n",
                baseline / 1048576.0, loaded / 1048576.0, peak / 1048576.0);
    std::printf("server memory / conn  %.1f KiB (peak less idle, over connected clients)\n",
                perConnection / 1024.0);

    for (auto& client : crowd) {
        client->stop();
    }
    work.reset();
    for (std::thread& thread : pool) {
        thread.join();
    }
    crowd.clear();
    int status = 0;
    for (auto& server : servers) {
        status = std::max(status, server->stop());
    }
    std::printf("server exit status    %d after SIGTERM\n", status);
    return 0;
}
