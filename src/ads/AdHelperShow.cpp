// Interstitials, rewarded videos and the launch ad: which network serves a request, what
// happens when the view closes, and the pacing of interstitials and the launch ad.
#include "ads/AdHelper.h"

#include "engine/App.h"
#include "engine/FrameClock.h"
#include "profile/GameContext.h"

namespace velmora {

void AdHelper::recordInterstitialTime() { mLastInterShownTime = now(); }

// A forced request uses the secondary video if it is ready and otherwise falls through to the
// normal choice. With primaryPriority 1 the primary goes first and the secondary fills in; with 0
// a ready secondary video goes first.
bool AdHelper::ShowInterstitial(bool forceSecondary) {
    if (!adsEnabled) {
        return false;
    }
    if (forceSecondary && secondaryVideoReady) {
        return showSecondaryVideo();
    }
    // The time is recorded at each of the steps below whether or not an ad appeared, so a
    // network that fails is not asked again at once.
    if (primaryPriority == 1) {
        // With no primary ad held, the secondary is the only candidate, so the result is settled
        // here.
        if (!interstitial) {
            const bool shown = secondaryVideoReady && showSecondaryVideo();
            recordInterstitialTime();
            return shown;
        }
        if (primaryCanShow(placement::INTERSTITIAL)) {
            const bool shown = showPrimaryInterstitial();
            recordInterstitialTime();
            return shown;
        }
    }
    // Skipped only when the priority is 0 and the secondary video is ready. With priority 1 this
    // point is reached when an ad is held but the network cannot show it, and the secondary gets
    // its turn below.
    if (primaryPriority != 0 || !secondaryVideoReady) {
        if (primaryCanShow(placement::INTERSTITIAL)) {
            const bool shown = showPrimaryInterstitial();
            recordInterstitialTime();
            return shown;
        }
    }
    const bool shown = secondaryVideoReady && showSecondaryVideo();
    recordInterstitialTime();
    return shown;
}

bool AdHelper::showPrimaryInterstitial() {
    AdShowCallbacks callbacks;
    callbacks.onClosed = [this](bool) {
        // The next ad is requested before listeners hear of the closing, so the used one is
        // already dropped when they run.
        RequestInterstitial();
        onInterstitialClosed.emit();
    };
    return mPrimary->show(placement::INTERSTITIAL, std::move(callbacks));
}

bool AdHelper::showSecondaryVideo() {
    // Cleared before showing, so the same video is not offered twice; the load started on closing
    // sets it again.
    secondaryVideoReady = false;
    AdShowCallbacks callbacks;
    callbacks.onClosed = [this](bool) {
        loadSecondaryVideo();
        onInterstitialClosed.emit();
    };
    return mSecondary->show(SECONDARY_VIDEO, std::move(callbacks));
}

void AdHelper::ShowRewardVideo(const std::function<void(bool)>& callback) {
    (void)callback; // results arrive through onRewardAdClosed
    if (!adsEnabled) {
        return;
    }
    // Each request starts unrewarded, so a reward from an earlier view cannot count for this one.
    mRewarded = false;
    if (primaryPriority == 1) {
        // With no primary video held, either the secondary serves the request or the title is told
        // that none is available.
        if (!rewardBasedVideo) {
            if (secondaryRewardReady) {
                showSecondaryReward();
            } else {
                onRewardAdLoadedEvent.emit(false);
            }
            return;
        }
        if (primaryCanShow(placement::REWARDED)) {
            showPrimaryReward();
            return;
        }
    }
    // Priority 0 tries the secondary first. Otherwise the primary leads, and the last branch still
    // finds the secondary when a held primary video cannot be shown.
    if (primaryPriority == 0 && secondaryRewardReady) {
        showSecondaryReward();
    } else if (primaryCanShow(placement::REWARDED)) {
        showPrimaryReward();
    } else if (secondaryRewardReady) {
        showSecondaryReward();
    } else {
        onRewardAdLoadedEvent.emit(false);
    }
}

void AdHelper::showPrimaryReward() {
    AdShowCallbacks callbacks;
    callbacks.onRewardEarned = [this] { mRewarded = true; };
    callbacks.onClosed = [this](bool) {
        // What this view earned, kept now: a later view clears mRewarded for itself.
        const int rewarded = mRewarded ? 1 : 0;
        // The result is announced 0.5 s after closing, and the next video is requested only after
        // listeners have heard it.
        later("rewardClosed", [this, rewarded] {
            onRewardAdClosed.emit(rewarded);
            RequestRewardBasedVideo();
        }, REWARD_CLOSED_DELAY);
    };
    if (!mPrimary->show(placement::REWARDED, std::move(callbacks))) {
        // When the network refuses to show, the title learns whether another video is still
        // available.
        onRewardAdLoadedEvent.emit(rewardVideoReady());
    }
}

void AdHelper::showSecondaryReward() {
    // Cleared before showing, so rewardVideoReady no longer counts this video if the network
    // refuses it.
    secondaryRewardReady = false;
    AdShowCallbacks callbacks;
    callbacks.onClosed = [this](bool completed) {
        if (completed) {
            later("secondaryRewardClosed", [this] { onRewardAdClosed.emit(1); }, SECONDARY_REWARD_DELAY);
        }
        // The next video loads at once on closing, without waiting for the delayed reward event.
        loadSecondaryReward();
    };
    if (!mSecondary->show(SECONDARY_REWARD_VIDEO, std::move(callbacks))) {
        onRewardAdLoadedEvent.emit(rewardVideoReady());
    }
}

void AdHelper::showAppOpenAd(std::optional<AppOpenAd> ad) {
    if (!ad) {
        ad = mAppOpenAd;
    }
    if (!ad) {
        return;
    }
    // The pacing test must run before the two assignments below, since either of them makes it
    // fail. The ad itself only supplies the id for the warning; the network shows by placement.
    if (goodTimeToShowAppOpenAd() && mPrimary != nullptr && !mPrimary->show(placement::APP_OPEN, {})) {
        mApp.log().warn("ads: the launch ad {} could not be shown", ad->mFillId);
    }
    showedInterstitialAdOnlaunch = true;
    mAppLaunchAdReady = false;
}

bool AdHelper::goodTimeToShowInterstitial() const {
    // The epsilon keeps rounding in the clock from delaying an ad that is exactly due. With the
    // last time at -30, clock 60 gives 90 and passes, while 59 gives 89 and does not.
    return interstitialAdReady() && now() - mLastInterShownTime + engine::kTimeEpsilon >= INTERSTITIAL_SPACING;
}

bool AdHelper::goodTimeToShowAppOpenAd() const {
    if (!mAppLaunchAdReady || showedInterstitialAdOnlaunch || !adsConfig.showInterstitialOnLaunch ||
        !adsConfig.useAds) {
        return false;
    }
    const int count = mApp.context<GameContext>().mAppOpenCount;
    const int frequency = adsConfig.interstitialLaunchFrequncy;
    // The first opening of the app never gets a launch ad, whatever the frequency.
    if (count <= 1) {
        return false;
    }
    // A frequency of -1 allows every later opening, and 3 allows openings 3, 6 and 9. Zero and
    // other negatives allow none, and testing for a positive value first also avoids a remainder
    // by zero.
    return frequency == -1 || (frequency > 0 && count % frequency == 0);
}

} // namespace velmora
