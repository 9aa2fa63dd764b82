// The ad manager: one per app (in the app's context storage, so it outlives scene loads),
// asked by the title scene and the table to show banners, interstitials, rewarded videos
// and the launch ad, and telling them through its events when an ad loaded or closed.
//
// StartAdManager starts it once per launch: it reads the configuration, turns the log off
// (unless the settings say "log.verbose"), starts both networks and asks each for its ads;
// every full-screen ad is asked for again after it has been shown. Before it is started
// (and whenever the networks have nothing) nothing is ready: banners and interstitials show
// nothing and a rewarded-video request answers "none available" through
// onRewardAdLoadedEvent(false), so the title keeps its reward button hidden.
//
// The files: AdHelper.cpp (start-up, requests, readiness, banners) and AdHelperShow.cpp
// (interstitials, rewarded videos, the launch ad and their pacing).
#pragma once

#include "ads/AdNetwork.h"
#include "ads/AdsConfig.h"
#include "engine/Signal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

namespace engine {
class App;
struct DisplayMetrics;
} // namespace engine

// A loaded launch (app-open) advertisement.
using AppOpenAd = LoadedAd;

class AdHelper {
public:
    static constexpr double INTERSTITIAL_SPACING = 90.0;      // seconds between interstitials
    static constexpr double FIRST_INTERSTITIAL_CREDIT = 30.0; // the first may come after 60 s
    static constexpr double REWARD_CLOSED_DELAY = 0.5;        // primary rewarded closed -> event
    static constexpr double SECONDARY_REWARD_DELAY = 0.3;     // secondary rewarded completed -> event
    static constexpr double SECONDARY_BANNER_START = 1.0;     // after start-up
    static constexpr double secondaryBannerWait = 0.5;        // polling step while the secondary starts
    static constexpr double LARGE_BANNER_DIAGONAL = 6.5;      // inches
    static constexpr BannerSize STANDARD_BANNER{320.0f, 50.0f};
    static constexpr BannerSize LARGE_BANNER{728.0f, 90.0f}; // the "IAB" banner
    static constexpr const char* SECONDARY_BANNER = placement::BANNER;
    static constexpr const char* SECONDARY_VIDEO = placement::VIDEO;
    static constexpr const char* SECONDARY_REWARD_VIDEO = placement::REWARDED_VIDEO;

    explicit AdHelper(engine::App& app);
    AdHelper(const AdHelper&) = delete;
    AdHelper& operator=(const AdHelper&) = delete;

    // The app's manager, made on first use.
    static AdHelper& of(engine::App& app);

    // Start-up with the configuration from the app's settings and the two house-ad networks.
    void StartAdManager();
    // Start-up with the given configuration and networks (either may be null: none). Only
    // the first start of an app counts; later ones are ignored.
    void StartAdManager(AdsConfig config, std::unique_ptr<AdNetwork> primary, std::unique_ptr<AdNetwork> secondary);

    void ShowBanner();
    void HideBanner();
    // Returns whether an ad appeared (the callers go on at once when none did).
    bool ShowInterstitial(bool forceSecondary = false);
    // The callback is not used: results arrive through onRewardAdClosed.
    void ShowRewardVideo(const std::function<void(bool)>& callback = {});
    // The launch ad (absent: the one kept from the last load); marks the launch ad as
    // handled for this launch whether or not it showed.
    void showAppOpenAd(std::optional<AppOpenAd> ad = std::nullopt);

    bool goodTimeToShowInterstitial() const;
    bool goodTimeToShowAppOpenAd() const;
    bool rewardVideoReady() const;
    bool interstitialAdReady() const;

    // The banner the primary network is asked for on this screen.
    static BannerSize bannerSizeFor(const engine::DisplayMetrics& display);

    AdNetwork* primaryNetwork() const { return mPrimary.get(); }
    AdNetwork* secondaryNetwork() const { return mSecondary.get(); }

    AdsConfig adsConfig;
    bool adsEnabled = true;
    bool useTestAds = false;
    bool didInitializeAdsManager = false;
    std::optional<BannerSize> bannerView; // the primary banner asked for
    std::optional<LoadedAd> interstitial;
    std::optional<LoadedAd> rewardBasedVideo;
    std::optional<AppOpenAd> mAppOpenAd;
    bool primaryBannerLoaded = false;
    bool showingBannerAd = false;
    int primaryBannerPriority = 0;
    int primaryPriority = 1;
    bool secondaryVideoReady = false;
    bool secondaryBannerReady = false;
    bool secondaryRewardReady = false;
    bool mRewarded = false;
    double mLastInterShownTime = 0.0; // on the app's unscaled clock
    bool mAppLaunchAdReady = false;
    bool showedInterstitialAdOnlaunch = false;

    engine::Signal<> onInterstitialClosed;
    engine::Signal<int> onRewardAdClosed; // 1 = rewarded, 0 = not
    engine::Signal<const AppOpenAd&> onAppOpenAdLoaded;
    engine::Signal<bool> onRewardAdLoadedEvent;

private:
    double now() const;
    // A delayed call owned by the ad layer, which survives scene loads.
    void later(std::string name, std::function<void()> call, double delay);

    // AdHelper.cpp
    void requestAppOpenAd();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void onSecondaryInitialised(bool ok);
    void loadSecondaryVideo();
    void loadSecondaryReward();
    void requestSecondaryBanner();
    void ShowSecondaryBannerAd();
    void chooseBanner();
    bool primaryCanShow(const char* format) const;

    // AdHelperShow.cpp
    bool showPrimaryInterstitial();
    bool showSecondaryVideo();
    void showPrimaryReward();
    void showSecondaryReward();
    void recordInterstitialTime();

    engine::App& mApp;
    std::unique_ptr<AdNetwork> mPrimary;
    std::unique_ptr<AdNetwork> mSecondary;
    bool mSecondaryFailed = false;
};

} // namespace velmora
