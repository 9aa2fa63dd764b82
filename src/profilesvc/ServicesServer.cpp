#include "profilesvc/ServicesServer.h"

#include "profilesvc/HouseCreatives.h"
#include "profilesvc/HttpReplies.h"
#include "profilesvc/ProfileImport.h"
#include "profilesvc/ProfileSeed.h"

#include <chrono>

namespace velmora::profilesvc {

std::filesystem::path defaultAdDatabase(const std::filesystem::path& profileDatabase) {
    return profileDatabase.parent_path() / (profileDatabase.stem().string() + "-ads.db");
}

ServicesServer::ServicesServer(ServicesOptions options) : mOptions(std::move(options)) {}

ServicesServer::~ServicesServer() { stop(); }

void ServicesServer::note(std::string_view line) const {
    if (mOptions.mLog) {
        mOptions.mLog(line);
    }
}

std::optional<std::string> ServicesServer::start() {
    // Both are handed to players as they are, so only web addresses are taken.
    if (!mOptions.mPublicAddress.empty() && !isWebAddress(mOptions.mPublicAddress)) {
        return "the public address must be an http or https address: " + mOptions.mPublicAddress;
    }
    if (!isWebAddress(mOptions.mHouseClickAddress)) {
        return "the house ads' click address must be an http or https address: " + mOptions.mHouseClickAddress;
    }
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
    mServer.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.target.size() > MAX_TARGET_LENGTH) {
            replyError(response, "request too long");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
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
    mServer.set_exception_handler([this](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
        }
        note("request " + request.path + " failed: " + what);
        replyError(response, "internal error", 500);
    });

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
    if (auto problem = prepareProfiles()) {
        return problem;
    }
    if (auto problem = prepareAds()) {
        return problem;
    }
    mProfiles->addRoutes(mServer);
    mAds->addRoutes(mServer);
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    while (!mServer.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

std::optional<std::string> ServicesServer::prepareProfiles() {
    std::string problem;
    {
        auto writable = ProfileStore::openForWriting(mOptions.mDatabase, problem);
        if (!writable) {
            return problem;
        }
        if (auto failed = seedIfEmpty(*writable)) {
            return "seeding " + mOptions.mDatabase.string() + " failed: " + *failed;
        }
        writable->checkpoint();
    }
    auto store = ProfileStore::openForReading(mOptions.mDatabase, problem);
    if (!store) {
        return problem;
    }
    const std::vector<ProfileRecord> profiles = store->allProfiles(problem);
    if (!problem.empty()) {
        return mOptions.mDatabase.string() + ": " + problem;
    }
    mProfiles = std::make_unique<ProfileService>(std::move(*store), profiles, mPublicAddress, mOptions.mProfiles);
    note("serving " + std::to_string(profiles.size()) + " profiles from " + mOptions.mDatabase.string());
    return std::nullopt;
}

std::optional<std::string> ServicesServer::prepareAds() {
    const std::filesystem::path file =
        mOptions.mAdDatabase.empty() ? defaultAdDatabase(mOptions.mDatabase) : mOptions.mAdDatabase;
    std::string problem;
    auto events = AdEventLog::open(file, problem);
    if (!events) {
        return problem;
    }
    const TextPainter text(mOptions.mFont);
    if (!text.hasFont()) {
        note("house ads are painted without words: " + text.problem());
    }
    AdCatalogue catalogue;
    for (Creative& creative : paintHouseCreatives(text, mOptions.mHouseClickAddress)) {
        catalogue.add(std::move(creative));
    }
    if (!mOptions.mCreativesFolder.empty()) {
        for (const std::string& skipped : catalogue.addFolder(mOptions.mCreativesFolder)) {
            note("creative skipped: " + skipped);
        }
    }
    note("serving " + std::to_string(catalogue.size()) + " creatives; ad events go to " + file.string());
    AdServiceOptions adOptions = mOptions.mAds;
    adOptions.mLog = mOptions.mLog;
    mAds = std::make_unique<AdService>(std::move(catalogue), std::move(*events), mPublicAddress, adOptions);
    return std::nullopt;
}

void ServicesServer::stop() {
    if (mThread.joinable()) {
        mServer.stop();
        mThread.join();
    }
}

} // namespace velmora::profilesvc
