// Start-up of the ad manager, the requests it sends to both networks, readiness and the
// banner.
#include "ads/AdHelper.h"

#include "ads/AdLayer.h"
#include "ads/HouseAdNetworks.h"
#include "engine/App.h"
#include "engine/DisplayMetrics.h"
#include "engine/SceneObject.h"

namespace velmora {

// The clock is set back by the 30 s credit, so the first interstitial can come 60 s from here
// instead of the full 90. Built at clock time 10, the last-shown time is -20 and the spacing is
// reached at 70.
AdHelper::AdHelper(engine::App& app) : mApp(app) {
    mLastInterShownTime = now() - FIRST_INTERSTITIAL_CREDIT;
}

AdHelper& AdHelper::of(engine::App& app) { return app.context<AdHelper>(); }

double AdHelper::now() const { return mApp.clock().unscaledTime(); }

void AdHelper::later(std::string name, std::function<void()> call, double delay) {
    mApp.invoke(AdLayer::of(mApp).object(), std::move(name), std::move(call), delay);
}

// In portrait the banner spans the safe area, or the whole width when no safe area is known (0),
// converted from pixels by the device scale: 1080 px at scale 3 gives 360 x 50. In landscape only
// the diagonal counts, and exactly 6.5 inches still gets the standard size.
BannerSize AdHelper::bannerSizeFor(const engine::DisplayMetrics& display) {
    if (display.portrait()) {
        const int width = display.mSafeAreaWidthPixels > 0 ? display.mSafeAreaWidthPixels : display.mWidthPixels;
        return BannerSize{static_cast<float>(width) / display.deviceScale(), STANDARD_BANNER.mHeight};
    }
    return display.diagonalInches() > LARGE_BANNER_DIAGONAL ? LARGE_BANNER : STANDARD_BANNER;
}

void AdHelper::StartAdManager() {
    AdsConfig config = AdsConfig::fromSettings(mApp.settings());
    auto primary = makePrimaryNetwork(mApp, config);
    auto secondary = makeSecondaryNetwork(mApp, config);
    // Both networks are built from the configuration above, so it may be moved only now.
    StartAdManager(std::move(config), std::move(primary), std::move(secondary));
}

void AdHelper::StartAdManager(AdsConfig config, std::unique_ptr<AdNetwork> primary,
                              std::unique_ptr<AdNetwork> secondary) {
    // A repeated start stops before touching any state; the networks handed to it are destroyed
    // unused and the running ones stay.
    if (didInitializeAdsManager) {
        return; // the manager of this launch is running already
    }
    if (!mApp.settings().getBool("log.verbose", false)) {
        mApp.log().setEnabled(false);
    }
    didInitializeAdsManager = true;
    adsConfig = std::move(config);
    // These copies must be in place before the requests below, which test adsEnabled and return
    // early when it is off.
    adsEnabled = adsConfig.useAds;
    useTestAds = adsConfig.useTestAds;
    primaryBannerPriority = adsConfig.primaryBannerPriority;
    mPrimary = std::move(primary);
    mSecondary = std::move(secondary);
    if (mPrimary) {
        mPrimary->initialise({});
    }
    if (mSecondary) {
        // The secondary's videos are asked for from this callback, once it reports success; the
        // primary is asked straight away below.
        mSecondary->initialise([this](bool ok) { onSecondaryInitialised(ok); });
    }
    requestAppOpenAd();
    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();
    // The secondary banner runs on its own timer and polls for the network to be ready,
    // independently of the callback above.
    later("secondaryBanner", [this] { requestSecondaryBanner(); }, SECONDARY_BANNER_START);
    // Pacing restarts from the actual start-up, replacing the value set at construction.
    mLastInterShownTime = now() - FIRST_INTERSTITIAL_CREDIT;
}

bool AdHelper::primaryCanShow(const char* format) const { return mPrimary && mPrimary->ready(format); }

void AdHelper::requestAppOpenAd() {
    // Asked for even with ads off; the launch ad then never qualifies.
    if (!mPrimary) {
        return;
    }
    mPrimary->load(placement::APP_OPEN, [this](const std::optional<LoadedAd>& ad) {
        if (!ad) {
            return;
        }
        // The ad and its ready flag are stored before the event goes out, so a listener can call
        // showAppOpenAd at once, even without passing the ad.
        mAppOpenAd = ad;
        mAppLaunchAdReady = true;
        onAppOpenAdLoaded.emit(*ad);
    });
}

void AdHelper::RequestBanner() {
    // A set bannerView marks the primary banner as already asked for, so a second call sends no
    // second request.
    if (!adsEnabled || bannerView || !mPrimary) {
        return;
    }
    bannerView = bannerSizeFor(mApp.context<engine::DisplayMetrics>());
    mPrimary->load(
        placement::BANNER,
        [this](const std::optional<LoadedAd>& ad) {
            primaryBannerLoaded = ad.has_value();
            // A banner that finishes loading while none is wanted only sets its flag; ShowBanner
            // picks it up later.
            if (primaryBannerLoaded && showingBannerAd) {
                chooseBanner();
            }
        },
        *bannerView);
}

void AdHelper::RequestInterstitial() {
    if (!adsEnabled || !mPrimary) {
        return;
    }
    // The old ad is dropped before the load, so until the new one arrives ShowInterstitial finds
    // none here and turns to the secondary video.
    interstitial.reset();
    mPrimary->load(placement::INTERSTITIAL, [this](const std::optional<LoadedAd>& ad) { interstitial = ad; });
}

void AdHelper::RequestRewardBasedVideo() {
    if (!adsEnabled || !mPrimary) {
        return;
    }
    // As with interstitials, an empty value during the load sends ShowRewardVideo to the secondary
    // network.
    rewardBasedVideo.reset();
    mPrimary->load(placement::REWARDED, [this](const std::optional<LoadedAd>& ad) {
        rewardBasedVideo = ad;
        // On a failure the title keeps its button only if another video can still show.
        onRewardAdLoadedEvent.emit(ad.has_value() || rewardVideoReady());
    });
}

// A failed start is remembered so that requestSecondaryBanner stops polling. A good one loads the
// two video placements, each of which is loaded again when its view closes.
void AdHelper::onSecondaryInitialised(bool ok) {
    if (!ok) {
        mSecondaryFailed = true;
        return;
    }
    if (!adsEnabled) {
        return; // nothing of it could be shown
    }
    // The banner placement is loaded by the secondary banner request.
    loadSecondaryVideo();
    loadSecondaryReward();
}

void AdHelper::loadSecondaryVideo() {
    mSecondary->load(SECONDARY_VIDEO,
                     [this](const std::optional<LoadedAd>& ad) { secondaryVideoReady = ad.has_value(); });
}

void AdHelper::loadSecondaryReward() {
    mSecondary->load(SECONDARY_REWARD_VIDEO, [this](const std::optional<LoadedAd>& ad) {
        secondaryRewardReady = ad.has_value();
        if (secondaryRewardReady) {
            onRewardAdLoadedEvent.emit(true);
        }
    });
}

// Reschedules itself every 0.5 s until the secondary is initialised, and gives up if it failed or
// ads are off. With the first call 1.0 s after start-up and a network ready at 1.8 s, it runs at
// 1.0, 1.5 and 2.0 s and loads on the last.
void AdHelper::requestSecondaryBanner() {
    if (!adsEnabled || !mSecondary || mSecondaryFailed) {
        return;
    }
    if (!mSecondary->initialised()) {
        later("secondaryBanner", [this] { requestSecondaryBanner(); }, secondaryBannerWait);
        return;
    }
    // The same strip as the primary banner, so either fits where the scenes leave room.
    mSecondary->load(
        SECONDARY_BANNER,
        [this](const std::optional<LoadedAd>& ad) {
            secondaryBannerReady = ad.has_value();
            if (secondaryBannerReady) {
                ShowSecondaryBannerAd();
            }
        },
        bannerSizeFor(mApp.context<engine::DisplayMetrics>()));
}

void AdHelper::ShowSecondaryBannerAd() {
    // A banner that loads while none is wanted (the result screen) waits for ShowBanner.
    if (showingBannerAd) {
        chooseBanner();
    }
}

// The primary is asked directly whether it can show, while the secondary is judged by the flag its
// load callback sets and showing clears.
bool AdHelper::rewardVideoReady() const {
    return primaryCanShow(placement::REWARDED) || secondaryRewardReady;
}

bool AdHelper::interstitialAdReady() const {
    return primaryCanShow(placement::INTERSTITIAL) || secondaryVideoReady;
}

void AdHelper::ShowBanner() {
    if (!adsEnabled) {
        return;
    }
    // The wish is recorded even when neither banner has loaded; the load callbacks check it and
    // call chooseBanner when one arrives.
    showingBannerAd = true;
    chooseBanner();
}

// Shows at most one banner and hides the other, and can be called again whenever a load changes
// the choice. Priority 1 prefers the primary; every other value prefers the secondary. With
// priority 0 and only the primary loaded, the primary shows, and once the secondary loads a new
// call swaps them.
void AdHelper::chooseBanner() {
    const auto show = [](AdNetwork* network, bool loaded) {
        if (network != nullptr && loaded) {
            network->show(placement::BANNER, {});
        }
    };
    const auto hide = [](AdNetwork* network) {
        if (network != nullptr) {
            network->hide(placement::BANNER);
        }
    };
    if (primaryBannerPriority == 1) {
        if (primaryBannerLoaded) {
            show(mPrimary.get(), true);
            hide(mSecondary.get());
        } else {
            hide(mPrimary.get());
            show(mSecondary.get(), secondaryBannerReady);
        }
        return;
    }
    if (secondaryBannerReady) {
        show(mSecondary.get(), true);
        hide(mPrimary.get());
    } else {
        hide(mSecondary.get());
        show(mPrimary.get(), primaryBannerLoaded);
    }
}

void AdHelper::HideBanner() {
    if (!adsEnabled) {
        return;
    }
    // Both are hidden without asking which one is up. The loaded flags stay set, so ShowBanner can
    // bring a banner back without a new request.
    for (AdNetwork* network : {mPrimary.get(), mSecondary.get()}) {
        if (network != nullptr) {
            network->hide(placement::BANNER);
        }
    }
    showingBannerAd = false;
}

} // namespace velmora
