#include "ads/AdHelper.h"

#include "engine/App.h"
#include "profile/GameContext.h"

namespace velmora {

AdHelper::AdHelper(engine::App& app) : mApp(app) {
    mLastInterShownTime = now() - FIRST_INTERSTITIAL_CREDIT;
}

AdHelper& AdHelper::of(engine::App& app) { return app.context<AdHelper>(); }

double AdHelper::now() const { return mApp.clock().unscaledTime(); }

void AdHelper::ShowBanner() {
    if (!adsEnabled()) {
        return;
    }
    showingBannerAd = true;
    if (mNetwork) {
        mNetwork->setBannerVisible(true);
    }
}

void AdHelper::HideBanner() {
    if (!adsEnabled()) {
        return;
    }
    showingBannerAd = false;
    if (mNetwork) {
        mNetwork->setBannerVisible(false);
    }
}

void AdHelper::ShowInterstitial(bool forceSecondary) {
    (void)forceSecondary; // one kit at most for now
    if (!adsEnabled()) {
        return;
    }
    if (interstitialAdReady()) {
        mNetwork->showInterstitial();
    }
    // Recorded whether or not an ad appeared, so a failing kit is not asked every frame.
    mLastInterShownTime = now();
}

void AdHelper::ShowRewardVideo(const std::function<void(bool)>& callback) {
    (void)callback;
    if (!adsEnabled()) {
        return;
    }
    if (rewardVideoReady()) {
        mNetwork->showReward();
    } else {
        onRewardAdLoadedEvent.emit(false);
    }
}

void AdHelper::appOpenAdLoaded(AppOpenAd ad) {
    mAppOpenAd = ad;
    mAppLaunchAdReady = true;
    onAppOpenAdLoaded.emit(ad);
}

void AdHelper::showAppOpenAd(std::optional<AppOpenAd> ad) {
    if (!ad) {
        ad = mAppOpenAd;
    }
    if (!ad) {
        return;
    }
    if (goodTimeToShowAppOpenAd()) {
        mApp.log().info("ads: launch ad {} shown", ad->mId);
    }
    showedInterstitialAdOnlaunch = true;
    mAppLaunchAdReady = false;
}

bool AdHelper::goodTimeToShowInterstitial() const {
    return interstitialAdReady() &&
           now() - mLastInterShownTime + engine::kTimeEpsilon >= INTERSTITIAL_SPACING;
}

bool AdHelper::goodTimeToShowAppOpenAd() const {
    if (!mAppLaunchAdReady || showedInterstitialAdOnlaunch || !adsConfig.showInterstitialOnLaunch ||
        !adsConfig.useAds) {
        return false;
    }
    const int count = mApp.context<GameContext>().mAppOpenCount;
    const int frequency = adsConfig.interstitialLaunchFrequncy;
    if (count <= 1) {
        return false;
    }
    return frequency == -1 || (frequency > 0 && count % frequency == 0);
}

bool AdHelper::rewardVideoReady() const { return mNetwork && mNetwork->rewardReady(); }

bool AdHelper::interstitialAdReady() const { return mNetwork && mNetwork->interstitialReady(); }

} // namespace velmora
