// The maker's web services in one HTTP server: the profile service, the house-ad service
// and the browser page. start() prepares everything (seeds a new profile database, paints
// the house creatives, binds the port) and serves on a few event-loop threads; stop()
// lets requests in progress finish within a deadline and returns once the server is down.
#pragma once

#include "profilesvc/AdService.h"
#include "profilesvc/HttpServer.h"
#include "profilesvc/ProfileService.h"
#include "profilesvc/Router.h"
#include "profilesvc/ServiceLog.h"
#include "profilesvc/TextPainter.h"
#include "profilesvc/WebFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace velmora::profilesvc {

struct ServicesOptions {
    std::string mBindAddress = "127.0.0.1";
    int mPort = 7080;                        // 0: any free port
    // Event-loop threads: connections only hold a thread while a request is answered.
    int mThreads = 4;
    HttpLimits mLimits;
    // Picture scalings at once, for avatars and creatives together; kept below mThreads so
    // scalings never hold every thread.
    int mScalings = 2;
    // On stop, how long requests under way may take before their connections are closed.
    std::chrono::milliseconds mStopDeadline{5000};
    std::filesystem::path mDatabase = "profiles.db";
    std::filesystem::path mAdDatabase;       // empty: beside mDatabase, "<stem>-ads.db"
    std::filesystem::path mCreativesFolder;  // empty: only the house creatives
    std::filesystem::path mFont = DEFAULT_FONT;
    std::filesystem::path mWebFolder;        // empty: no /play/ page
    std::string mPublicAddress;              // empty: "http://<bind>:<port>"
    std::string mHouseClickAddress = "https://example.org/velmora";
    ProfileServiceOptions mProfiles;
    AdServiceOptions mAds;
    ServiceLog mLog;
};

class ServicesServer {
public:
    explicit ServicesServer(ServicesOptions options);
    ~ServicesServer();

    // A message when the services cannot start (database, port).
    std::optional<std::string> start();
    void stop();

    int port() const { return mPort; }
    const std::string& publicAddress() const { return mPublicAddress; }
    std::size_t profileCount() const { return mProfiles ? mProfiles->profileCount() : 0; }
    AdService* ads() { return mAds.get(); }

private:
    struct LoadedProfiles {
        ProfileStore mStore;
        std::vector<ProfileRecord> mProfiles;
    };
    struct LoadedAds {
        AdCatalogue mCatalogue;
        AdEventLog mEvents;
    };

    void addWebRoutes();
    // Everything that can fail before the port is taken, so a failed start holds no port.
    std::optional<LoadedProfiles> loadProfiles(std::string& problem) const;
    std::optional<LoadedAds> loadAds(std::string& problem) const;
    std::optional<std::string> bind();
    void note(std::string_view line) const { writeTo(mOptions.mLog, engine::LogLevel::Info, line); }

    ServicesOptions mOptions;
    int mPort = 0;
    std::string mPublicAddress;
    std::unique_ptr<ProfileService> mProfiles;
    std::unique_ptr<AdService> mAds;
    std::optional<WebFolder> mWeb;
    Router mRouter;
    std::unique_ptr<HttpServer> mHttp; // last: its connections use everything above
    std::thread mThread;
};

// The ad event file used when none is given: "<stem>-ads.db" beside the profile database.
std::filesystem::path defaultAdDatabase(const std::filesystem::path& profileDatabase);

} // namespace velmora::profilesvc
