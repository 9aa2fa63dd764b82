/*
 * Fills an AdsConfig from the settings and picks the primary network's unit identifiers out of it.
 * Reading and choosing are separate steps: fromSettings stores the identifiers of both platforms
 * and the test units, and primaryUnits selects among them when asked, from the ios and useTestAds
 * flags.
 */
#include "ads/AdsConfig.h"

#include "engine/Settings.h"

namespace velmora {

namespace {

AdUnits readUnits(const engine::Settings& settings, const std::string& prefix) {
    // The values must stand in the order of AdUnits' fields. All four are strings, so a swapped
    // pair would still compile.
    return AdUnits{settings.getString(prefix + ".bannerId", ""), settings.getString(prefix + ".interstitialId", ""),
                   settings.getString(prefix + ".rewardId", ""), settings.getString(prefix + ".appOpenId", "")};
}

// Returns a reference to one of its arguments, so both must outlive its use; primaryUnits copies
// the result at once.
const std::string& orFallback(const std::string& preferred, const std::string& fallback) {
    return preferred.empty() ? fallback : preferred;
}

} // namespace

AdUnits AdsConfig::primaryUnits() const {
    AdUnits platform = ios ? AdUnits{iosBannerID, iosInterstitialID, iosRewardID, iosAppOpenAdID}
                           : AdUnits{androidBannerID, androidInterstitialID, androidRewardID, androidAppOpenAdID};
    if (!useTestAds) {
        return platform;
    }
    // The fallback works unit by unit: with only a test banner set, the result is that banner plus
    // the platform's other three units.
    return AdUnits{orFallback(testUnits.banner, platform.banner),
                   orFallback(testUnits.interstitial, platform.interstitial),
                   orFallback(testUnits.reward, platform.reward), orFallback(testUnits.appOpen, platform.appOpen)};
}

AdsConfig AdsConfig::fromSettings(const engine::Settings& settings) {
    AdsConfig config;
    // The field's own initial value is passed as the default, so the defaults are written only in
    // the struct.
    config.useAds = settings.getBool("ads.enabled", config.useAds);
    config.serviceAddress = settings.getString("ads.address", "");
    config.useTestAds = settings.getBool("ads.testMode", config.useTestAds);
    config.showInterstitialOnLaunch = settings.getBool("ads.launchAd", config.showInterstitialOnLaunch);
    config.interstitialLaunchFrequncy =
        static_cast<int>(settings.getInt("ads.launchFrequency", config.interstitialLaunchFrequncy));
    // Only the exact text "ios" selects iOS; any other value, "iOS" included, means Android.
    config.ios = settings.getString("ads.platform", "android") == "ios";
    config.primaryBannerPriority =
        static_cast<int>(settings.getInt("ads.primaryBannerPriority", config.primaryBannerPriority));
    config.primaryAppId = settings.getString("ads.primary.appId", "");
    const AdUnits android = readUnits(settings, "ads.android");
    config.androidBannerID = android.banner;
    config.androidInterstitialID = android.interstitial;
    config.androidRewardID = android.reward;
    config.androidAppOpenAdID = android.appOpen;
    const AdUnits ios = readUnits(settings, "ads.ios");
    config.iosBannerID = ios.banner;
    config.iosInterstitialID = ios.interstitial;
    config.iosRewardID = ios.reward;
    config.iosAppOpenAdID = ios.appOpen;
    config.testUnits = readUnits(settings, "ads.test");
    config.secondaryAppIdAndroid = settings.getString("ads.secondary.androidAppId", "");
    config.secondaryAppIdIos = settings.getString("ads.secondary.iosAppId", "");
    return config;
}

} // namespace velmora
