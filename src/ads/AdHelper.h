// The ad manager: one per app (in the app's context storage, so it outlives scene loads),
// asked by the title scene and the table to show banners, interstitials, rewarded videos
// and the launch ad, and telling them through its events when an ad loaded or closed.
//
// Until an advertising kit is configured (setNetwork) nothing is ever ready: banners and
// interstitials show nothing, a rewarded-video request answers "none available" through
// onRewardAdLoadedEvent(false), so the title keeps its reward button hidden.
#pragma once

#include "ads/AdNetwork.h"
#include "engine/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

namespace engine {
class App;
}

struct AdsConfig {
    bool useAds = true;
    bool showInterstitialOnLaunch = true;
    int interstitialLaunchFrequncy = 3; // every how many launches; 0 never, -1 every launch
    bool useTestAds = false;
};

// A loaded launch (app-open) advertisement.
struct AppOpenAd {
    std::uint64_t mId = 0;
};

class AdHelper {
public:
    static constexpr double INTERSTITIAL_SPACING = 90.0; // seconds between interstitials
    static constexpr double FIRST_INTERSTITIAL_CREDIT = 30.0; // the first may come after 60 s

    explicit AdHelper(engine::App& app);

    // The app's manager, made on first use.
    static AdHelper& of(engine::App& app);

    // Plugs in the advertising kit (null: none, the default).
    void setNetwork(std::unique_ptr<AdNetwork> network) { mNetwork = std::move(network); }
    AdNetwork* network() const { return mNetwork.get(); }

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(bool forceSecondary = false);
    // The callback is not used: results arrive through onRewardAdClosed.
    void ShowRewardVideo(const std::function<void(bool)>& callback = {});
    // The launch ad (absent: the one kept from the last load); marks the launch ad as
    // handled for this launch whether or not it showed.
    void showAppOpenAd(std::optional<AppOpenAd> ad = std::nullopt);

    bool goodTimeToShowInterstitial() const;
    bool goodTimeToShowAppOpenAd() const;
    bool rewardVideoReady() const;
    bool interstitialAdReady() const;

    // A kit reports a loaded launch ad here.
    void appOpenAdLoaded(AppOpenAd ad);

    AdsConfig adsConfig;
    bool showingBannerAd = false;
    bool mAppLaunchAdReady = false;
    bool showedInterstitialAdOnlaunch = false;
    double mLastInterShownTime = 0.0; // on the app's unscaled clock

    engine::Signal<> onInterstitialClosed;
    engine::Signal<int> onRewardAdClosed; // 1 = rewarded, 0 = not
    engine::Signal<const AppOpenAd&> onAppOpenAdLoaded;
    engine::Signal<bool> onRewardAdLoadedEvent;

private:
    bool adsEnabled() const { return adsConfig.useAds; }
    double now() const;

    engine::App& mApp;
    std::unique_ptr<AdNetwork> mNetwork;
    std::optional<AppOpenAd> mAppOpenAd;
};

} // namespace velmora
