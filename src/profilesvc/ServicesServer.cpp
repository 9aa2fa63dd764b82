#include "profilesvc/ServicesServer.h"

#include "profilesvc/Addresses.h"
#include "profilesvc/HouseCreatives.h"
#include "profilesvc/HttpReplies.h"
#include "profilesvc/ProfileSeed.h"

#include <chrono>

namespace velmora::profilesvc {

std::filesystem::path defaultAdDatabase(const std::filesystem::path& profileDatabase) {
    return profileDatabase.parent_path() / (profileDatabase.stem().string() + "-ads.db");
}

ServicesServer::ServicesServer(ServicesOptions options) : mOptions(std::move(options)) {}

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
    if (!mOptions.mWebFolder.empty() && !(mWeb = WebFolder::open(mOptions.mWebFolder, problem))) {
        return problem;
    }
    configureServer();
    if (auto failed = bind()) {
        return failed;
    }
    mProfiles = std::make_unique<ProfileService>(std::move(profiles->mStore), profiles->mProfiles, mPublicAddress,
                                                 mOptions.mProfiles);
    AdServiceOptions adOptions = mOptions.mAds;
    adOptions.mLog = mOptions.mLog;
    mAds = std::make_unique<AdService>(std::move(ads->mCatalogue), std::move(ads->mEvents), mPublicAddress, adOptions);
    mRouter = Router(mOptions.mLog);
    mProfiles->addRoutes(mRouter);
    mAds->addRoutes(mRouter);
    if (mWeb) {
        addWebRoutes();
    }
    mServer.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        HttpRequest routed{request.method, request.target, request.path,
                           {request.params.begin(), request.params.end()},
                           {request.headers.begin(), request.headers.end()}, {}, request.remote_addr};
        HttpAnswer answer = mRouter.answer(routed);
        response.status = answer.mStatus;
        for (const auto& [name, value] : answer.mHeaders) {
            response.set_header(name, value);
        }
        if (!answer.mContentType.empty()) {
            response.set_content(std::move(answer.mBody), answer.mContentType);
        }
    });
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    while (!mServer.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

void ServicesServer::configureServer() {
    mServer.new_task_queue = [threads = mOptions.mThreads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a
    // second instance quietly share a port that is in use instead of failing to start.
    mServer.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    mServer.set_keep_alive_max_count(10000);
    mServer.set_keep_alive_timeout(2);
    mServer.set_tcp_nodelay(true);
    mServer.set_payload_max_length(64 * 1024);
    mServer.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The library refuses a target beyond its own limit before routing; it is the
        // same fault as one beyond ours.
        HttpAnswer answer;
        if (response.status == 414) {
            replyError(answer, "request too long");
        } else if (response.body.empty()) {
            replyError(answer, response.status == 404 ? "not found" : "request refused", response.status);
        } else {
            return;
        }
        response.status = answer.mStatus;
        response.set_content(answer.mBody, answer.mContentType);
    });

}

void ServicesServer::addWebRoutes() {
    mRouter.get("/play", [](const HttpRequest&, HttpAnswer& answer) {
        answer.mStatus = 301;
        answer.mHeaders.emplace_back("Location", WEB_PATH);
    });
    mRouter.get(std::string(WEB_PATH) + "(.*)", [this](const HttpRequest& request, HttpAnswer& answer) {
        answer = mWeb->answer(request.mMatches.at(1), request.header("If-None-Match"));
    });
}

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
    while (!mPublicAddress.empty() && mPublicAddress.back() == '/') {
        mPublicAddress.pop_back();
    }
    return std::nullopt;
}

auto ServicesServer::loadProfiles(std::string& problem) const -> std::optional<LoadedProfiles> {
    // A database that already holds profiles is never opened for writing, so a copy on a
    // read-only disk serves as well as the original.
    std::string readProblem;
    auto existing = std::filesystem::exists(mOptions.mDatabase)
                        ? ProfileStore::openForReading(mOptions.mDatabase, readProblem)
                        : std::nullopt;
    if (!existing || existing->profileCount() == 0) {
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
    auto store = existing ? std::move(existing) : ProfileStore::openForReading(mOptions.mDatabase, problem);
    if (!store) {
        return std::nullopt;
    }
    std::vector<ProfileRecord> profiles = store->allProfiles(problem);
    if (!problem.empty()) {
        problem = mOptions.mDatabase.string() + ": " + problem;
        return std::nullopt;
    }
    note("serving " + std::to_string(profiles.size()) + " profiles from " + mOptions.mDatabase.string());
    return LoadedProfiles{std::move(*store), std::move(profiles)};
}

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

void ServicesServer::stop() {
    if (mThread.joinable()) {
        mServer.stop();
        mThread.join();
    }
}

} // namespace velmora::profilesvc
