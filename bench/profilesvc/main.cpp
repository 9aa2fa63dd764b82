// velmora-services-bench: starts the services in this process on a free loopback port
// (a fresh seeded database in a temporary folder) and loads two requests in turn, the
// random profiles for computer seats and a 400 x 400 avatar, printing answers per second
// and latency percentiles for each. `--slow-clients N` first opens N connections that
// drip a byte of a request head every few seconds and keeps them open during the load,
// so the figures show whether normal clients are still served beside them.
#include "HttpLoad.h"
#include "SlowClients.h"

#include "profilesvc/ServicesServer.h"

#include <CLI/CLI.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

namespace {

// Both ends of every slow connection live in this process.
void allowManyDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::profilesvc;
    bench::LoadSettings load;
    int serverThreads = 8;
    bench::SlowClientSettings slow;
    slow.mConnections = 0;
    CLI::App app{"velmora-services-bench: loopback figures of the profile service"};
    app.add_option("--threads", load.mThreads, "load threads")->capture_default_str();
    app.add_option("--connections", load.mConnectionsPerThread, "keep-alive connections per load thread")
        ->capture_default_str();
    app.add_option("--seconds", load.mSeconds, "seconds per request kind")->capture_default_str();
    app.add_option("--server-threads", serverThreads, "the server's threads")->capture_default_str();
    app.add_option("--slow-clients", slow.mConnections, "connections dripping a request head during the load")
        ->capture_default_str();
    app.add_option("--slow-seconds-per-byte", slow.mSecondsPerByte, "how often a slow client sends a byte")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    allowManyDescriptors();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-services-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    int status = 0;
    {
        ServicesOptions options;
        options.mPort = 0;
        options.mThreads = serverThreads;
        options.mDatabase = folder / "profiles.db";
        ServicesServer server(options);
        if (auto problem = server.start()) {
            std::fprintf(stderr, "%s\n", problem->c_str());
            return 1;
        }
        load.mPort = server.port();
        std::printf("server: %d threads; load: %d threads x %d connections, %.1f s each\n", serverThreads,
                    load.mThreads, load.mConnectionsPerThread, load.mSeconds);
        std::unique_ptr<bench::SlowClients> slowClients;
        if (slow.mConnections > 0) {
            slow.mPort = server.port();
            slowClients = std::make_unique<bench::SlowClients>(slow);
            // Long enough for every slow connection to be accepted and to have sent a byte.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::printf("slow clients: %d connections, a byte every %.1f s\n", slow.mConnections, slow.mSecondsPerByte);
        }
        const std::pair<const char*, std::string> kinds[] = {
            {"random profiles", "/webserver/Rummy_Server.php?command=getRandomPlayers&id=7"},
            {"avatar 400x400", "/avatars/avatar3.png?width=400&height=400"},
        };
        for (const auto& [label, target] : kinds) {
            load.mTarget = target;
            const bench::LoadFigures figures = bench::runLoad(load);
            std::printf("%-16s %10.0f answers/s  p50 %7.1f us  p99 %7.1f us  p99.9 %7.1f us  (%llu answers, %llu failed, %llu reconnects, %.0f bytes each)\n",
                        label, figures.perSecond(), figures.percentileMicros(0.50), figures.percentileMicros(0.99),
                        figures.percentileMicros(0.999), static_cast<unsigned long long>(figures.mAnswers),
                        static_cast<unsigned long long>(figures.mFailures),
                        static_cast<unsigned long long>(figures.mReconnects),
                        figures.mAnswers ? static_cast<double>(figures.mBodyBytes) / static_cast<double>(figures.mAnswers) : 0.0);
            status |= figures.mAnswers == 0 ? 1 : 0;
        }
        if (slowClients) {
            std::printf("slow clients closed by the server: %llu\n",
                        static_cast<unsigned long long>(slowClients->closedByServer()));
        }
    }
    std::filesystem::remove_all(folder);
    return status;
}
