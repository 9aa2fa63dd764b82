// What the ad manager asks of an advertising kit. No kit is wired in yet, so the manager
// usually runs without one and nothing ever becomes ready; tests plug in a fake kit to
// drive the scenes' advertising paths. A kit reports closings and loads through the
// manager's events.
#pragma once

namespace velmora {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void setBannerVisible(bool visible) = 0;
    virtual bool interstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool rewardReady() const = 0;
    virtual void showReward() = 0;
};

} // namespace velmora
