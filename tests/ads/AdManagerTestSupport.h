// A headless app whose ad manager runs on two scripted networks, with helpers that answer
// every start-up request the way a network with ads would.
#pragma once

#include "ScriptedAdNetwork.h"

#include "ads/AdHelper.h"
#include "engine/App.h"

#include <memory>
#include <vector>

namespace velmora::testing {

struct ScriptedAds {
    explicit ScriptedAds(AdsConfig config = {}, bool start = true) {
        mApp.log().setEnabled(false);
        auto primary = std::make_unique<ScriptedAdNetwork>();
        auto secondary = std::make_unique<ScriptedAdNetwork>();
        mPrimary = primary.get();
        mSecondary = secondary.get();
        mConnections.push_back(mAds.onInterstitialClosed.connect([this] { ++mInterstitialsClosed; }));
        mConnections.push_back(mAds.onRewardAdClosed.connect([this](int rewarded) { mRewardClosed.push_back(rewarded); }));
        mConnections.push_back(mAds.onRewardAdLoadedEvent.connect([this](bool available) { mRewardLoaded.push_back(available); }));
        if (start) {
            mAds.StartAdManager(std::move(config), std::move(primary), std::move(secondary));
        } else {
            mUnstarted = {std::move(primary), std::move(secondary)};
        }
    }

    // Every primary request answered with an ad; the secondary started and all its
    // placements loaded (the banner one second after start).
    void loadEverything() {
        for (const char* format : {placement::APP_OPEN, placement::BANNER, placement::INTERSTITIAL, placement::REWARDED}) {
            mPrimary->answer(format, true);
        }
        mSecondary->start(true);
        mSecondary->answer(placement::VIDEO, true);
        mSecondary->answer(placement::REWARDED_VIDEO, true);
        mApp.runFor(AdHelper::SECONDARY_BANNER_START);
        mSecondary->answer(placement::BANNER, true);
    }

    engine::App mApp;
    AdHelper& mAds = AdHelper::of(mApp);
    ScriptedAdNetwork* mPrimary = nullptr;
    ScriptedAdNetwork* mSecondary = nullptr;
    std::pair<std::unique_ptr<ScriptedAdNetwork>, std::unique_ptr<ScriptedAdNetwork>> mUnstarted;
    int mInterstitialsClosed = 0;
    std::vector<int> mRewardClosed;
    std::vector<bool> mRewardLoaded;
    std::vector<engine::Subscription> mConnections;
};

} // namespace velmora::testing
