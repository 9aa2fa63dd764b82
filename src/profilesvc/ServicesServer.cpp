/*
 * Runs one HTTP server that carries profiles, ads and an optional web folder. start() checks the
 * addresses and loads the data before it takes the port; the services are built after that,
 * because the addresses they hand out may contain the port. Routes are added before run(), and a
 * request then goes from the HTTP server through mRouter to the matching handler. Failures travel
 * back as a message, and an empty optional means success.
 */
#include "profilesvc/ServicesServer.h"

#include "profilesvc/Addresses.h"
#include "profilesvc/HouseCreatives.h"
#include "profilesvc/ProfileSeed.h"

namespace velmora::profilesvc {

// Only the last extension is dropped: "data/profiles.db" gives "data/profiles-ads.db", and
// "my.profiles.db" gives "my.profiles-ads.db".
std::filesystem::path defaultAdDatabase(const std::filesystem::path& profileDatabase) {
    return profileDatabase.parent_path() / (profileDatabase.stem().string() + "-ads.db");
}

ServicesServer::ServicesServer(ServicesOptions options) : mOptions(std::move(options)) {}

// Stops the server while the services and the router still exist, since members are destroyed only
// after this body has run.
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
    // The assignment runs only when a folder is configured. Without one mWeb stays empty, which
    // later skips the web routes.
    if (!mOptions.mWebFolder.empty() && !(mWeb = WebFolder::open(mOptions.mWebFolder, problem))) {
        return problem;
    }
    mRouter = Router(mOptions.mLog);
    // The callback looks mRouter up at each request, so it can be handed over before the routes
    // exist.
    mHttp = std::make_unique<HttpServer>(mOptions.mLimits, [this](HttpRequest& request) { return mRouter.answer(request); },
                                         mOptions.mThreads);
    if (auto failed = bind()) {
        mHttp.reset();
        return failed;
    }
    // One set of slots goes to both services, so mOptions.mScalings limits avatars and creatives
    // together rather than each on its own.
    const auto scalings = std::make_shared<ScalingSlots>(mOptions.mScalings);
    ProfileServiceOptions profileOptions = mOptions.mProfiles;
    profileOptions.mScalings = scalings;
    mProfiles = std::make_unique<ProfileService>(std::move(profiles->mStore), profiles->mProfiles, mPublicAddress,
                                                 profileOptions);
    AdServiceOptions adOptions = mOptions.mAds;
    adOptions.mLog = mOptions.mLog;
    adOptions.mScalings = scalings;
    mAds = std::make_unique<AdService>(std::move(ads->mCatalogue), std::move(ads->mEvents), mPublicAddress, adOptions);
    mProfiles->addRoutes(mRouter);
    mAds->addRoutes(mRouter);
    if (mWeb) {
        addWebRoutes();
    }
    mHttp->run();
    return std::nullopt;
}

void ServicesServer::addWebRoutes() {
    // Matches only the path without a trailing slash. The redirect matters for a page with
    // relative links, which a browser resolves against the folder in the address.
    mRouter.get("/play", [](const HttpRequest&, HttpAnswer& answer) {
        answer.mStatus = 301;
        answer.mHeaders.emplace_back("Location", WEB_PATH);
    });
    mRouter.get(std::string(WEB_PATH) + "(.*)", [this](const HttpRequest& request, HttpAnswer& answer) {
        answer = mWeb->answer(request.mMatches.at(1), request.header("If-None-Match"));
    });
}

std::optional<std::string> ServicesServer::bind() {
    if (auto failed = mHttp->listen(mOptions.mBindAddress, mOptions.mPort)) {
        return failed;
    }
    // Read back from the server because mOptions.mPort may be 0, in which case the real port is
    // known only after listen().
    mPort = mHttp->port();
    mPublicAddress = mOptions.mPublicAddress.empty()
                         ? "http://" + mOptions.mBindAddress + ":" + std::to_string(mPort)
                         : mOptions.mPublicAddress;
    // Paths such as AVATAR_PATH bring their own leading slash, so every slash at the end is
    // removed, not just one.
    while (!mPublicAddress.empty() && mPublicAddress.back() == '/') {
        mPublicAddress.pop_back();
    }
    return std::nullopt;
}

auto ServicesServer::loadProfiles(std::string& problem) const -> std::optional<LoadedProfiles> {
    // A database that already holds profiles is never opened for writing, so a copy on a
    // read-only disk serves as well as the original.
    std::string readProblem;
    // Trouble here goes to readProblem, not to `problem`: a failed read still leads on to the
    // writable open, and text left in `problem` would look like a failure of allProfiles() below.
    auto existing = std::filesystem::exists(mOptions.mDatabase)
                        ? ProfileStore::openForReading(mOptions.mDatabase, readProblem)
                        : std::nullopt;
    if (!existing || existing->profileCount() == 0) {
        // Closes the read-only store, if there is one, before the same file is opened for writing.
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
    // Either the filled store from above is still open, or the file was just prepared for writing
    // and is now opened read-only; `writable` went out of scope with the block.
    auto store = existing ? std::move(existing) : ProfileStore::openForReading(mOptions.mDatabase, problem);
    if (!store) {
        return std::nullopt;
    }
    std::vector<ProfileRecord> profiles = store->allProfiles(problem);
    // allProfiles() returns a plain vector, so `problem` is the only sign that reading failed; an
    // empty vector alone is no error.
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
    AdLogOptions logOptions = mOptions.mAds.mEventLog;
    logOptions.mReport = mOptions.mLog;
    auto events = AdEventLog::open(file, problem, logOptions);
    if (!events) {
        return std::nullopt;
    }
    const TextPainter text(mOptions.mFont);
    // A missing font costs the ads their words but does not stop the start, unlike an event log
    // that cannot be opened.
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
    // Taken before `events` is moved into the result. The KiB figure in the note is rounded down,
    // so 1535 bytes show as 1.
    const AdLogSize size = events->size();
    note("serving " + std::to_string(catalogue.size()) + " creatives; ad events go to " + file.string() + " (" +
         std::to_string(size.mFills) + " fills, " + std::to_string(size.mEvents) + " events, " +
         std::to_string(size.mFileBytes / 1024) + " KiB)");
    return LoadedAds{std::move(catalogue), std::move(*events)};
}

void ServicesServer::stop() {
    // mHttp is empty before a start and after a failed bind, so there is nothing to stop then. It
    // is kept after a stop, so the destructor calls its stop() again.
    if (mHttp) {
        mHttp->stop(mOptions.mStopDeadline);
    }
}

} // namespace velmora::profilesvc
