// The game's ad manager against a real house-ad service: the service (velmora-services'
// server) on a free loopback port with its databases in a temporary folder, and a headless
// app configured to use it, pictures decoded as in the program, its log lines kept.
//
// Waiting for the service's answers is the only wait on real time, always with a deadline;
// the app moves one frame per delivered answer, so virtual time barely moves meanwhile.
#pragma once

#include "TemporaryFolder.h"

#include "ads/AdHelper.h"
#include "ads/HouseAdNetwork.h"
#include "engine/App.h"
#include "engine/PictureDecoder.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "profilesvc/ServicesServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

class HouseAdServer {
public:
    explicit HouseAdServer(const std::function<void(profilesvc::ServicesOptions&)>& adjust = {}) {
        profilesvc::ServicesOptions options;
        options.mPort = 0;
        options.mThreads = 4;
        options.mDatabase = mFolder.path() / "profiles.db";
        if (adjust) {
            adjust(options);
        }
        mServer = std::make_unique<profilesvc::ServicesServer>(std::move(options));
        if (auto problem = mServer->start()) {
            ADD_FAILURE() << "the services did not start: " << *problem;
        }
    }
    std::string address() const { return mServer->publicAddress(); }
    std::string localAddress() const { return "http://127.0.0.1:" + std::to_string(mServer->port()); }
    std::int64_t events(const std::string& fillId, const std::string& kind) {
        return mServer->ads()->events().eventCount(fillId, kind);
    }
    profilesvc::ServicesServer& server() { return *mServer; }

private:
    TemporaryFolder mFolder{"velmora-ads-service-"};
    std::unique_ptr<profilesvc::ServicesServer> mServer;
};

// The settings of a game that uses the service at `address`.
inline std::map<std::string, std::string> adSettings(const std::string& address) {
    return {{"ads.address", address},
            {"ads.primary.appId", "velmora-desktop"},
            {"ads.android.bannerId", "desk-banner"},
            {"ads.android.interstitialId", "desk-interstitial"},
            {"ads.android.rewardId", "desk-reward"},
            {"ads.android.appOpenId", "desk-open"},
            {"ads.secondary.androidAppId", "velmora-secondary"},
            {"log.verbose", "true"}};
}

// Prepares an app to use the service: settings, the program's picture decoder, a log kept
// in `lines`.
inline void useAdService(engine::App& app, const std::map<std::string, std::string>& settings,
                         std::vector<std::string>& lines) {
    for (const auto& [key, value] : settings) {
        app.settings().set(key, value);
    }
    app.context<engine::PictureDecoder>().mDecode = [](const std::string& bytes) {
        return engine::decodePicture(bytes);
    };
    app.log().setSink([&lines](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    app.log().setEnabled(true);
}

// Steps the app while its networks wait for the service; false when the deadline passed.
inline bool settleAds(engine::App& app, std::chrono::seconds limit = std::chrono::seconds(20)) {
    AdHelper& ads = AdHelper::of(app);
    const auto inFlight = [&ads] {
        int count = 0;
        for (AdNetwork* network : {ads.primaryNetwork(), ads.secondaryNetwork()}) {
            if (auto* house = dynamic_cast<HouseAdNetwork*>(network)) {
                count += house->requestsInFlight();
            }
        }
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (inFlight() > 0 || app.queue().pending() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (app.queue().pending() > 0) {
            app.step();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// Starts the app's ad manager and waits for everything it asks for at start, the secondary
// banner (asked for a second after start) included.
inline bool startAds(engine::App& app) {
    AdHelper::of(app).StartAdManager();
    if (!settleAds(app)) {
        return false;
    }
    app.runFor(AdHelper::SECONDARY_BANNER_START);
    return settleAds(app);
}

inline HouseAdNetwork& houseNetwork(AdNetwork* network) {
    auto* house = dynamic_cast<HouseAdNetwork*>(network);
    if (house == nullptr) {
        throw std::runtime_error("not a house-ad network");
    }
    return *house;
}

inline bool logged(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace velmora::testing
