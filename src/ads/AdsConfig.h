// The advertising configuration: which networks are used and how, read from the program's
// settings. No identifier is built into the game; every one comes from these keys:
//
//   ads.enabled                 useAds (true)
//   ads.address                 the house-ad service, "http://host:port" ("": no service)
//   ads.testMode                useTestAds (false): ask the networks for their test ads
//   ads.launchAd                showInterstitialOnLaunch (true)
//   ads.launchFrequency         interstitialLaunchFrequncy (3; 0 never, -1 every launch)
//   ads.platform                "android" or "ios": which unit identifiers the primary uses
//   ads.primaryBannerPriority   1: prefer the primary banner, otherwise the secondary (0)
//   ads.primary.appId           the primary network's own app identifier
//   ads.android.bannerId  .interstitialId  .rewardId  .appOpenId    primary units, Android
//   ads.ios.bannerId      .interstitialId  .rewardId  .appOpenId    primary units, iOS
//   ads.test.bannerId     .interstitialId  .rewardId  .appOpenId    primary test units
//   ads.secondary.androidAppId  ads.secondary.iosAppId              secondary app identifiers
#pragma once

#include <string>

namespace velmora {

namespace engine {
class Settings;
}

// The primary network's four ad formats, as one set of unit identifiers.
struct AdUnits {
    std::string banner;
    std::string interstitial;
    std::string reward;
    std::string appOpen;
};

struct AdsConfig {
    bool useAds = true;
    std::string androidBannerID;
    std::string androidInterstitialID;
    std::string androidRewardID;
    std::string androidAppOpenAdID;
    std::string iosBannerID;
    std::string iosInterstitialID;
    std::string iosRewardID;
    std::string iosAppOpenAdID;
    std::string secondaryAppIdAndroid;
    std::string secondaryAppIdIos;
    bool showInterstitialOnLaunch = true;
    int interstitialLaunchFrequncy = 3; // every how many launches; 0 never, -1 every launch
    bool useTestAds = false;

    // Beyond the kits' own identifiers: where the house-ad service answers, which
    // platform's identifiers apply, the primary kit's app identifier, the units used in
    // test mode, and the banner preference.
    std::string serviceAddress;
    bool ios = false;
    std::string primaryAppId;
    AdUnits testUnits;
    int primaryBannerPriority = 0;

    // The units the primary network asks for: the platform's, or in test mode the test
    // units (falling back to the platform's where no test unit is set).
    AdUnits primaryUnits() const;
    const std::string& secondaryAppId() const { return ios ? secondaryAppIdIos : secondaryAppIdAndroid; }

    // Reads the keys above; values of the wrong type keep their defaults and are listed
    // in the settings' problems.
    static AdsConfig fromSettings(const engine::Settings& settings);
};

} // namespace velmora
