// velmora-rooms: the room-based realtime multiplayer service. Parses the command line,
// runs a RoomServer (alone, or as a node of a cluster with --cluster) until SIGTERM or
// SIGINT, then closes every connection with a close frame and exits 0.
#include "StopSignals.h"
#include "engine/Log.h"
#include "rooms/server/DescriptorBudget.h"
#include "rooms/server/RoomServer.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // CLI11 keeps references to these fields and locals and fills them during the parse. Their
    // initial values are the defaults, and capture_default_str() copies each into the help text
    // when it is called, so a default must be in place before its option is added.
    velmora::rooms::ServerOptions options;
    bool quiet = false;
    double timeoutSeconds = 10.0;
    CLI::App app{"velmora-rooms: the room-based realtime multiplayer service (WebSocket, path /v1)"};
    app.add_option("--port", options.port, "TCP port to listen on (0: any free port)")
        ->capture_default_str();
    app.add_option("--bind", options.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--threads", options.threads, "I/O threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--timeout", timeoutSeconds,
                   "seconds of silence before a connection is closed")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    double helloSeconds = 5.0;
    app.add_option("--hello-timeout", helloSeconds,
                   "seconds a new connection has to say hello")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    // The handle is kept because count() later tells a limit that was typed from the untouched
    // default; the value alone could not.
    auto* maxConnections =
        app.add_option("--max-connections", options.limits.maxConnections,
                       "open connections in total (0: no limit; default: what the descriptor "
                       "limit leaves room for, at most 100000)");
    app.add_option("--max-connections-per-address", options.limits.maxConnectionsPerAddress,
                   "open connections from one IP address (0: no limit)")
        ->capture_default_str();
    app.add_option("--max-rooms", options.limits.maxRooms, "rooms in total (0: no limit)")
        ->capture_default_str();
    app.add_option("--max-queue-bytes", options.limits.maxOutgoingBytes,
                   "bytes waiting to be sent to one connection before it is dropped")
        ->check(CLI::Range(std::size_t(64 * 1024), std::size_t(1) << 32))
        ->capture_default_str();
    app.add_option("--max-rejoin-seconds", options.limits.maxRejoinSeconds,
                   "longest rejoin window a room may ask for (0: places are never kept)")
        ->check(CLI::Range(0.0, 86400.0))
        ->capture_default_str();
    app.add_option("--cluster", options.cluster.redisUrl,
                   "redis://HOST:PORT: be one node of the cluster that shares this Redis");
    app.add_option("--advertise", options.cluster.advertise,
                   "ws://HOST:PORT/v1: where clients reach this node (default: the bound address)");
    app.add_option("--allow-origin", options.allowedOrigins,
                   "a browser origin (scheme://host[:port]) that may connect; repeat for "
                   "more (default: any)");
    app.add_flag("--quiet", quiet, "do not log connection events");
    // The macro returns from main on --help or a bad option, with CLI11's exit code, so nothing
    // below runs on half-read options.
    CLI11_PARSE(app, argc, argv);
    // Whole milliseconds, cut and not rounded: 0.0625 s gives 62. The range check's minimum of
    // 0.05 s keeps the result at 50 or more, so it never becomes zero.
    options.limits.timeout =
        std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000.0));
    options.limits.helloTimeout =
        std::chrono::milliseconds(static_cast<long long>(helloSeconds * 1000.0));

    velmora::engine::Log log("velmora-rooms");
    if (!quiet) { // quiet: no callback at all, so no line is even formatted
        options.log = [&log](std::string_view line) {
            log.write(velmora::engine::LogLevel::Info, line);
        };
    }
    // Set whatever --quiet says. Both callbacks hold log by reference, so log has to outlive the
    // server; it does, being declared first.
    options.warn = [&log](std::string_view line) {
        log.write(velmora::engine::LogLevel::Warning, line);
    };
    // Past the descriptor limit accept() fails and clients hang unanswered; below it
    // the excess is refused politely, so the cap stays under the limit.
    std::size_t descriptors = velmora::rooms::descriptorLimit();
    std::size_t fitting = velmora::rooms::connectionCapFor(descriptors, options.threads);
    // Not given: the default shrinks to what fits, without a warning. A default of 100000 with
    // room for 900 becomes 900; with room for 200000 it stays 100000.
    if (maxConnections->count() == 0) {
        options.limits.maxConnections = std::min(options.limits.maxConnections, fitting);
    } else if (options.limits.maxConnections == 0 || options.limits.maxConnections > fitting) {
        // A typed limit is kept as it is, and 0, meaning no limit, counts as too high. With room
        // for 900, 800 passes silently and 2000 draws this warning.
        log.write(velmora::engine::LogLevel::Warning,
                  fmt::format("--max-connections {} is above what the descriptor limit of {} "
                              "leaves room for (about {}): clients past that hang unanswered",
                              options.limits.maxConnections, descriptors, fitting));
    }

    velmora::app::StopSignals stopSignals; // before the server starts its threads

    velmora::rooms::RoomServer server(options);
    if (auto problem = server.start()) {
        log.error("{}", problem->message);
        return 1;
    }
    // Scripts starting the server on port 0 read the chosen port from this line.
    std::printf("listening on %s:%u\n", options.bindAddress.c_str(), server.port());
    // Into a pipe, stdout is fully buffered: without the flush the line would stay in the buffer
    // while main sleeps in wait(), and a script would never see the port.
    std::fflush(stdout);

    // wait() is an argument, so it blocks before anything is logged. A signal that came during
    // start() is still pending under the mask and is taken here at once.
    log.info("{}: closing every connection", stopSignals.wait());
    server.stop();
    return 0;
}
