// velmora-services: the maker's web services in one program (profiles for computer seats,
// their avatar pictures, house ads). `velmora-services --port 7080 --db FILE` serves until
// SIGTERM or SIGINT, then lets requests in progress finish and exits 0;
// `velmora-services import FILE.csv --db FILE` adds profiles to the database.
#include "StopSignals.h"
#include "engine/Log.h"
#include "profilesvc/ProfileImport.h"
#include "profilesvc/ServicesServer.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace {

// A database the failed import made itself, with its write-ahead files, so a failure
// leaves the folder as it was.
void removeNewDatabase(const std::filesystem::path& database) {
    // The error_code overload reports a failed removal here instead of throwing, so the remaining
    // files are still tried. Each suffix is appended to the whole name: profiles.db gives
    // profiles.db-wal beside it.
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(database.string() + suffix, ignored);
    }
}

int importCommand(const std::filesystem::path& database, const std::filesystem::path& csvFile,
                  velmora::engine::Log& log) {
    // Asked before the store is opened, since opening may create the file. Asked later, the answer
    // would be yes for a new file too, and a failed import would leave it behind. A database that
    // was there before is never removed.
    const bool existed = std::filesystem::exists(database);
    std::string problem;
    auto store = velmora::profilesvc::ProfileStore::openForWriting(database, problem);
    if (!store) {
        log.error("{}", problem);
        if (!existed) {
            removeNewDatabase(database);
        }
        return 1;
    }
    const velmora::profilesvc::ImportReport report = velmora::profilesvc::importProfiles(*store, csvFile);
    // Problems are logged whatever the outcome; report.ok() alone decides whether the import
    // counts as failed.
    for (const std::string& line : report.mProblems) {
        log.error("{}", line);
    }
    if (!report.ok()) {
        log.error("nothing imported from {}", csvFile.string());
        // The store is let go before its files are deleted, so it cannot still be using them at
        // that moment.
        store.reset();
        if (!existed) {
            removeNewDatabase(database);
        }
        return 1;
    }
    store->checkpoint();
    std::printf("imported %d profiles into %s\n", report.mAdded, database.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    velmora::profilesvc::ServicesOptions options;
    bool quiet = false;
    CLI::App app{"velmora-services: the maker's web services (profiles, avatars, house ads) over HTTP"};
    app.add_option("--db", options.mDatabase, "profile database (SQLite; made and seeded when new)")
        ->capture_default_str();
    app.add_option("--port", options.mPort, "TCP port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--bind", options.mBindAddress, "address to listen on")->capture_default_str();
    app.add_option("--threads", options.mThreads, "event-loop threads")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--public-url", options.mPublicAddress,
                   "how clients reach this service, the start of the picture addresses it hands out "
                   "(default http://<bind>:<port>)");
    // A CLI11 check returns an empty string to accept a value and an error text to refuse it, so a
    // bad path ends the parse with the message below.
    app.add_option("--base-path", options.mProfiles.mBasePath, "path before /webserver/Rummy_Server.php, e.g. /game")
        ->check([](const std::string& path) {
            return velmora::profilesvc::isBasePath(path) ? std::string() : std::string("letters, digits, '-', '_' and '/' parts only");
        });
    // No default is captured for the help, as it depends on what --db turns out to be.
    app.add_option("--ads-db", options.mAdDatabase, "where ad fills and events are recorded (default <db>-ads.db)");
    app.add_option("--creatives", options.mCreativesFolder, "folder of extra creatives, listed in its creatives.csv")
        ->check(CLI::ExistingDirectory);
    app.add_option("--house-click-url", options.mHouseClickAddress, "where a click on a house promotion leads")
        ->capture_default_str();
    app.add_option("--ads-retention-days", options.mAds.mEventLog.mRetentionDays,
                   "days fills and events are kept in the ad log (0: for ever)")
        ->check(CLI::Range(0, 36500))
        ->capture_default_str();
    app.add_option("--ads-rate", options.mAds.mRateLimit.mPerSecond,
                   "ad fills and events a client address may ask per second (0: no limit)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_option("--ads-burst", options.mAds.mRateLimit.mBurst, "ad fills and events a client address may ask at once")
        ->check(CLI::Range(1.0, 1e6))
        ->capture_default_str();
    app.add_option("--fill-rate", options.mAds.mFillRate, "share of ad requests that get a creative")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--web", options.mWebFolder, "folder of the built browser page, served under /play/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--font", options.mFont, "TrueType font of the house ads' words")->capture_default_str();
    app.add_flag("--quiet", quiet, "no start-up lines; failures are still logged");
    std::filesystem::path csvFile;
    // Nothing requires the subcommand: without it the program serves. The pointer is kept so that
    // main can ask after the parse whether it was given.
    CLI::App* import = app.add_subcommand("import", "add the profiles of a CSV file (name,score,avatar) and exit");
    import->add_option("file", csvFile, "CSV file")->required()->check(CLI::ExistingFile);
    import->fallthrough(); // --db may follow the file
    CLI11_PARSE(app, argc, argv);

    velmora::engine::Log log("velmora-services");
    // An App converts to true once it was parsed from the command line. The import returns before
    // StopSignals blocks anything, so Ctrl-C keeps its usual effect on it, and it gets log itself,
    // so --quiet does not silence its errors.
    if (*import) {
        return importCommand(options.mDatabase, csvFile, log);
    }
    // Under --quiet only Info lines are dropped; the other levels still reach the log. quiet is
    // copied, but log is held by reference and must outlive the server, which the order of
    // declaration ensures.
    options.mLog = [&log, quiet](velmora::engine::LogLevel level, std::string_view line) {
        if (!quiet || level != velmora::engine::LogLevel::Info) {
            log.write(level, line);
        }
    };

    velmora::app::StopSignals stopSignals; // before the server starts its threads

    velmora::profilesvc::ServicesServer server(options);
    if (auto problem = server.start()) {
        // Written to log directly, past the filter above.
        log.error("{}", *problem);
        return 1;
    }
    // Scripts starting the server on port 0 read the chosen port from this line.
    std::printf("listening on %s:%d\n", options.mBindAddress.c_str(), server.port());
    // Flushed because main blocks next: a script reading through a pipe would otherwise wait for a
    // line still held in the buffer.
    std::fflush(stdout);

    // The signal's name is needed to build the line, so main sleeps in wait() first, and stop()
    // runs only after SIGTERM or SIGINT has come.
    log.info("{}: stopping", stopSignals.wait());
    server.stop();
    return 0;
}
