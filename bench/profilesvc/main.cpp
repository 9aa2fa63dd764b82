// velmora-services-bench: starts the services in this process on a free loopback port
// (a fresh seeded database in a temporary folder) and loads two requests in turn, the
// random profiles for computer seats and a 400 x 400 avatar, printing answers per second
// and latency percentiles for each.
#include "HttpLoad.h"

#include "profilesvc/ServicesServer.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <random>

int main(int argc, char** argv) {
    using namespace velmora::profilesvc;
    bench::LoadSettings load;
    int serverThreads = 8;
    CLI::App app{"velmora-services-bench: loopback figures of the profile service"};
    app.add_option("--threads", load.mThreads, "load threads")->capture_default_str();
    app.add_option("--connections", load.mConnectionsPerThread, "keep-alive connections per load thread")
        ->capture_default_str();
    app.add_option("--seconds", load.mSeconds, "seconds per request kind")->capture_default_str();
    app.add_option("--server-threads", serverThreads, "the server's request threads")->capture_default_str();
    // On a parse error or --help this macro returns from main, so at that point neither the folder
    // nor the server exists.
    CLI11_PARSE(app, argc, argv);

    // The random number in the name keeps runs started at the same time from sharing a database.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-services-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    int status = 0;
    {
        // The enclosing block ends the server's lifetime before remove_all below, so the folder is
        // not deleted under a server that still has its database there.
        ServicesOptions options;
        // Port 0 asks the system for a free port, so the real number is read back only after
        // start() has succeeded.
        options.mPort = 0;
        options.mThreads = serverThreads;
        options.mDatabase = folder / "profiles.db";
        ServicesServer server(options);
        if (auto problem = server.start()) {
            std::fprintf(stderr, "%s\n", problem->c_str());
            return 1;
        }
        load.mPort = server.port();
        std::printf("server: %d request threads; load: %d threads x %d connections, %.1f s each\n", serverThreads,
                    load.mThreads, load.mConnectionsPerThread, load.mSeconds);
        const std::pair<const char*, std::string> kinds[] = {
            {"random profiles", "/webserver/Rummy_Server.php?command=getRandomPlayers&id=7"},
            {"avatar 400x400", "/avatars/avatar3.png?width=400&height=400"},
        };
        // The kinds run one after the other against the same server; the load keeps its settings
        // and only the target changes.
        for (const auto& [label, target] : kinds) {
            load.mTarget = target;
            const bench::LoadFigures figures = bench::runLoad(load);
            // The last figure is the mean body size: 2,000,000 body bytes over 500 answers print
            // as 4000, and no answers print as 0 instead of dividing by zero.
            std::printf("%-16s %10.0f answers/s  p50 %7.1f us  p99 %7.1f us  p99.9 %7.1f us  (%llu answers, %llu failed, %llu reconnects, %.0f bytes each)\n",
                        label, figures.perSecond(), figures.percentileMicros(0.50), figures.percentileMicros(0.99),
                        figures.percentileMicros(0.999), static_cast<unsigned long long>(figures.mAnswers),
                        static_cast<unsigned long long>(figures.mFailures),
                        static_cast<unsigned long long>(figures.mReconnects),
                        figures.mAnswers ? static_cast<double>(figures.mBodyBytes) / static_cast<double>(figures.mAnswers) : 0.0);
            // A kind without a single answer makes the exit status 1, and a later good kind cannot
            // clear it; failed requests beside some answers leave it alone.
            status |= figures.mAnswers == 0 ? 1 : 0;
        }
    }
    std::filesystem::remove_all(folder);
    return status;
}
