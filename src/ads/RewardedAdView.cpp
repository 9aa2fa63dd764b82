/*
 * Plays a rewarded ad and decides when the reward is due. tick derives the bar, the creative's
 * pulse and the countdown from the base class's elapsed time, and calls the reward callback once
 * when the length is reached. Closing early goes through a warning that holds the clock, and
 * reports the view as not completed.
 */
#include "ads/RewardedAdView.h"

#include "ads/AdViewParts.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/Button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

RewardedAdView& RewardedAdView::open(AdLayer& layer, std::string name, const ModalAdContent& content,
                                     double length, std::function<void()> onRewardEarned) {
    engine::SceneObject& root = openModalObject(layer, std::move(name));
    auto& view = root.addComponent<RewardedAdView>();
    view.mLength = length;
    view.mOnRewardEarned = std::move(onRewardEarned);
    view.buildShared(content);
    // Needs the tree made by buildShared, and must be set before the first tick, which scales it.
    view.mCreative = root.find("creative");
    view.mCountdown = &adview::label(root, "countdown", "", {0.0f, 480.0f, 0.0f}, 36.0f);
    engine::SceneObject& track = adview::rectangle(root, "progress", PROGRESS_SIZE, PROGRESS_PLACE,
                                                   {70, 76, 90, 255}, false);
    view.mProgress = &adview::rectangle(track, "fill", {0.0f, PROGRESS_SIZE.y}, {}, adview::TAG, false);
    adview::button(root, "closeButton", "X", CLOSE_SIZE, CLOSE_PLACE, [&view] { view.onCloseButton(); });

    engine::SceneObject& warning = adview::rectangle(root, "warning", {960.0f, 340.0f}, {}, adview::PANEL);
    adview::label(warning, "message", WARNING, {0.0f, 70.0f, 0.0f}, 40.0f);
    adview::button(warning, "keepWatchingButton", "KEEP WATCHING", {380.0f, 90.0f}, {-210.0f, -80.0f, 0.0f},
                   [&view] { view.keepWatching(); });
    adview::button(warning, "closeNowButton", "CLOSE", {300.0f, 90.0f}, {250.0f, -80.0f, 0.0f},
                   [&view] { view.closeView(false); });
    warning.setActive(false);
    view.mWarning = &warning;
    // A length of zero earns the reward in this call, before open has returned.
    view.tick();
    return view;
}

bool RewardedAdView::warningShown() const { return mWarning->activeSelf(); }

void RewardedAdView::onCloseButton() {
    if (mEarned) {
        closeView(true);
        return;
    }
    // tick still runs while the clock is held, but with an unchanged time, so bar, pulse and
    // countdown stand still behind the warning.
    holdClock(true);
    mWarning->setActive(true);
}

void RewardedAdView::keepWatching() {
    mWarning->setActive(false);
    holdClock(false);
}

void RewardedAdView::tick() {
    const double played = std::min(elapsed(), mLength);
    const float share = mLength > 0.0 ? static_cast<float>(played / mLength) : 1.0f;
    mProgress->setSize({PROGRESS_SIZE.x * share, PROGRESS_SIZE.y});
    // Shifts the bar left by half its missing width to pin its left end: at a share of 0.25 it is
    // 375 wide and centred at -562.5, so it starts at -750, as the full bar does.
    mProgress->setLocalPosition({-PROGRESS_SIZE.x * (1.0f - share) / 2.0f, 0.0f, 0.0f});
    // The scale swings between 0.96 and 1.04, peaking first at 0.625 seconds; played stops at the
    // length, so the pulse rests once the ad is over.
    const float breath =
        1.0f + BREATH_DEPTH * static_cast<float>(std::sin(2.0 * std::numbers::pi * played / BREATH_SECONDS));
    mCreative->setLocalScale({breath, breath, 1.0f});

    if (!mEarned && elapsed() + 1e-9 >= mLength) {
        // Set before the callback runs, so that later ticks cannot grant the reward again.
        mEarned = true;
        mWarning->setActive(false);
        holdClock(false);
        if (mOnRewardEarned) {
            mOnRewardEarned();
        }
    }
    if (mEarned) {
        mCountdown->mText = "Reward earned";
    } else {
        const int seconds = static_cast<int>(std::ceil(mLength - elapsed() - 1e-9));
        mCountdown->mText = "Reward in " + std::to_string(seconds) + " s";
    }
}

} // namespace velmora
