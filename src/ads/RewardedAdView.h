// A rewarded video: the creative plays (it breathes in and out) for the ad's duration,
// with a countdown and a progress bar. The reward is earned only when the countdown
// reaches its end. The close button is there from the start; pressed early it first asks,
// with the video held, whether to give up the reward.
#pragma once

#include "ads/ModalAdView.h"

namespace velmora {

namespace engine {
class TextLabel;
}

class RewardedAdView : public ModalAdView {
public:
    static constexpr const char* WARNING = "Close the video now and you get no coins";
    static constexpr double BREATH_SECONDS = 2.5;
    static constexpr float BREATH_DEPTH = 0.04f;
    static constexpr engine::Vector2 PROGRESS_SIZE{1500.0f, 14.0f};
    static constexpr engine::Vector3 PROGRESS_PLACE{0.0f, -470.0f, 0.0f};

    static RewardedAdView& open(AdLayer& layer, std::string name, const ModalAdContent& content,
                                double length, std::function<void()> onRewardEarned);

    bool earned() const { return mEarned; }
    bool warningShown() const;
    // The close button: closes once the reward is earned, otherwise asks first.
    void onCloseButton();
    void keepWatching();

protected:
    void tick() override;

private:
    double mLength = 0.0;
    bool mEarned = false;
    std::function<void()> mOnRewardEarned;
    engine::TextLabel* mCountdown = nullptr;
    engine::SceneObject* mCreative = nullptr;
    engine::SceneObject* mProgress = nullptr;
    engine::SceneObject* mWarning = nullptr;
};

} // namespace velmora
