/*
 * Brings the profile and ad services up behind one HTTP server and takes them down again. start()
 * checks the addresses, loads both databases, sets up the server, binds the port, and then builds
 * the services, which need the public address that bind() settles. Requests are then served from a
 * separate thread, with handlers running on the pool, while stop() ends that thread. Failures
 * before serving come back as a message from start().
 */
#include "profilesvc/ServicesServer.h"

#include "profilesvc/Addresses.h"
#include "profilesvc/HouseCreatives.h"
#include "profilesvc/HttpReplies.h"
#include "profilesvc/ProfileSeed.h"

#include <chrono>

namespace velmora::profilesvc {

// "data/profiles.db" gives "data/profiles-ads.db". stem() drops just the last extension, and a
// bare file name stays relative.
std::filesystem::path defaultAdDatabase(const std::filesystem::path& profileDatabase) {
    return profileDatabase.parent_path() / (profileDatabase.stem().string() + "-ads.db");
}

ServicesServer::ServicesServer(ServicesOptions options) : mOptions(std::move(options)) {}

// A std::thread destroyed while still joinable terminates the program, so the thread is joined
// before the members go.
ServicesServer::~ServicesServer() { stop(); }

std::optional<std::string> ServicesServer::start() {
    // Both are handed to players as they are, so only web addresses are taken.
    if (!mOptions.mPublicAddress.empty() && !isWebAddress(mOptions.mPublicAddress)) {
        return "the public address must be an http or https address: " + mOptions.mPublicAddress;
    }
    if (!isWebAddress(mOptions.mHouseClickAddress)) {
        return "the house ads' click address must be an http or https address: " + mOptions.mHouseClickAddress;
    }
    std::string problem;
    std::optional<LoadedProfiles> profiles = loadProfiles(problem);
    if (!profiles) {
        return problem;
    }
    std::optional<LoadedAds> ads = loadAds(problem);
    if (!ads) {
        return problem;
    }
    // Must come before bind(): httplib applies the socket options when it creates the socket.
    configureServer();
    if (auto failed = bind()) {
        return failed;
    }
    mProfiles = std::make_unique<ProfileService>(std::move(profiles->mStore), profiles->mProfiles, mPublicAddress,
                                                 mOptions.mProfiles);
    // A copy, so that the shared log can be put in without changing mOptions.
    AdServiceOptions adOptions = mOptions.mAds;
    adOptions.mLog = mOptions.mLog;
    mAds = std::make_unique<AdService>(std::move(ads->mCatalogue), std::move(ads->mEvents), mPublicAddress, adOptions);
    // Routes go in before the thread starts, because httplib reads its handler tables without a
    // lock while serving.
    mProfiles->addRoutes(mServer);
    mAds->addRoutes(mServer);
    // listen_after_bind() blocks until the server is stopped, hence the separate thread.
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    // httplib's stop() does nothing until the server is running, so returning earlier could let an
    // immediate stop() wait in join() for a server that was never told to end.
    while (!mServer.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

void ServicesServer::configureServer() {
    // httplib calls this when it starts listening and takes ownership of the pool. The thread
    // count is captured by value.
    mServer.new_task_queue = [threads = mOptions.mThreads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a
    // second instance quietly share a port that is in use instead of failing to start.
    mServer.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // A connection may carry up to 10000 requests, but one left idle for 2 seconds is closed and
    // gives its thread back.
    mServer.set_keep_alive_max_count(10000);
    mServer.set_keep_alive_timeout(2);
    mServer.set_tcp_nodelay(true);
    mServer.set_payload_max_length(64 * 1024);
    // Runs ahead of route matching, and Handled ends the request there. A target of 1024
    // characters passes, one of 1025 does not.
    mServer.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.target.size() > MAX_TARGET_LENGTH) {
            replyError(response, "request too long");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // httplib also calls this for error replies a handler has already written, so a body that is
    // present is left alone. Just the library's own empty ones, such as an unmatched path, get a
    // text.
    mServer.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The library refuses a target beyond its own limit before routing; it is the
        // same fault as one beyond ours.
        if (response.status == 414) {
            response.status = 400;
            replyError(response, "request too long");
        } else if (response.body.empty()) {
            replyError(response, response.status == 404 ? "not found" : "request refused", response.status);
        }
    });
    // Rethrowing is the way to reach the message inside an exception_ptr; anything not derived
    // from std::exception stays "unknown". This runs on pool threads, so the log callback can be
    // called from several at once.
    mServer.set_exception_handler([this](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
        }
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "request " + request.path + " failed: " + what);
        replyError(response, "internal error", 500);
    });

}

// A failed bind_to_any_port() gives -1 and a failed bind_to_port() leaves mPort at its initial 0,
// so one test for <= 0 covers both.
std::optional<std::string> ServicesServer::bind() {
    // Port 0 asks for any free port; the one chosen is read back from the socket.
    if (mOptions.mPort == 0) {
        mPort = mServer.bind_to_any_port(mOptions.mBindAddress);
    } else if (mServer.bind_to_port(mOptions.mBindAddress, mOptions.mPort)) {
        mPort = mOptions.mPort;
    }
    if (mPort <= 0) {
        return "cannot listen on " + mOptions.mBindAddress + ":" + std::to_string(mOptions.mPort);
    }
    mPublicAddress = mOptions.mPublicAddress.empty()
                         ? "http://" + mOptions.mBindAddress + ":" + std::to_string(mPort)
                         : mOptions.mPublicAddress;
    // Paths appended to this address start with '/', as AVATAR_PATH does, so trailing slashes
    // would be doubled. An address ending in two slashes loses both.
    while (!mPublicAddress.empty() && mPublicAddress.back() == '/') {
        mPublicAddress.pop_back();
    }
    return std::nullopt;
}

// A failed read-only open is not final: readProblem is dropped and the writable open decides,
// reporting its own problem. Profiles are read into memory once here, so later changes to the
// table are not in the list handed to the service.
auto ServicesServer::loadProfiles(std::string& problem) const -> std::optional<LoadedProfiles> {
    // A database that already holds profiles is never opened for writing, so a copy on a
    // read-only disk serves as well as the original.
    std::string readProblem;
    auto existing = std::filesystem::exists(mOptions.mDatabase)
                        ? ProfileStore::openForReading(mOptions.mDatabase, readProblem)
                        : std::nullopt;
    if (!existing || existing->profileCount() == 0) {
        // Lets go of the read-only store before the same file is opened for writing.
        existing.reset();
        auto writable = ProfileStore::openForWriting(mOptions.mDatabase, problem);
        if (!writable) {
            return std::nullopt;
        }
        if (auto failed = seedIfEmpty(*writable)) {
            problem = "seeding " + mOptions.mDatabase.string() + " failed: " + *failed;
            return std::nullopt;
        }
        writable->checkpoint();
    }
    // `existing` is still set just when the file already had profiles. After seeding, the writable
    // store has gone out of scope and the file is opened again for reading.
    auto store = existing ? std::move(existing) : ProfileStore::openForReading(mOptions.mDatabase, problem);
    if (!store) {
        return std::nullopt;
    }
    std::vector<ProfileRecord> profiles = store->allProfiles(problem);
    // Earlier failures have returned by now, so a message here comes from allProfiles(), and a
    // partly read list is refused.
    if (!problem.empty()) {
        problem = mOptions.mDatabase.string() + ": " + problem;
        return std::nullopt;
    }
    note("serving " + std::to_string(profiles.size()) + " profiles from " + mOptions.mDatabase.string());
    return LoadedProfiles{std::move(*store), std::move(profiles)};
}

// The event file is opened first, so a failure there comes before the painting work. A missing
// font or an unusable creative is logged as a warning and does not stop the start.
auto ServicesServer::loadAds(std::string& problem) const -> std::optional<LoadedAds> {
    const std::filesystem::path file =
        mOptions.mAdDatabase.empty() ? defaultAdDatabase(mOptions.mDatabase) : mOptions.mAdDatabase;
    auto events = AdEventLog::open(file, problem);
    if (!events) {
        return std::nullopt;
    }
    const TextPainter text(mOptions.mFont);
    if (!text.hasFont()) {
        writeTo(mOptions.mLog, engine::LogLevel::Warning, "house ads are painted without words: " + text.problem());
    }
    AdCatalogue catalogue;
    for (Creative& creative : paintHouseCreatives(text, mOptions.mHouseClickAddress)) {
        catalogue.add(std::move(creative));
    }
    if (!mOptions.mCreativesFolder.empty()) {
        for (const std::string& skipped : catalogue.addFolder(mOptions.mCreativesFolder)) {
            writeTo(mOptions.mLog, engine::LogLevel::Warning, "creative skipped: " + skipped);
        }
    }
    note("serving " + std::to_string(catalogue.size()) + " creatives; ad events go to " + file.string());
    return LoadedAds{std::move(catalogue), std::move(*events)};
}

// join() leaves the thread not joinable, so a second call, or a call without a successful start(),
// does nothing.
void ServicesServer::stop() {
    if (mThread.joinable()) {
        mServer.stop();
        mThread.join();
    }
}

} // namespace velmora::profilesvc
