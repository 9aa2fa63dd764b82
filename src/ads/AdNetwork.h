// What the ad manager asks of an advertising network: start it, load an ad for a
// placement, ask whether one is ready, show it with callbacks, hide it. The primary
// network's placements are its formats ("banner", "interstitial", "rewarded", "appOpen");
// the secondary network's are "banner", "video" and "rewardedVideo".
//
// Every answer arrives later on the main thread, never from inside the call that asked
// for it, so the manager's state is never changed under its own feet.
#pragma once

#include "engine/Vector.h"

#include <functional>
#include <optional>
#include <string>

namespace velmora {

namespace placement {
inline constexpr const char* BANNER = "banner";
inline constexpr const char* INTERSTITIAL = "interstitial";
inline constexpr const char* REWARDED = "rewarded";
inline constexpr const char* APP_OPEN = "appOpen";
inline constexpr const char* VIDEO = "video";                  // secondary
inline constexpr const char* REWARDED_VIDEO = "rewardedVideo"; // secondary
} // namespace placement

// A banner's size in device-independent units (the size it is drawn at on the table).
struct BannerSize {
    float mWidth = 320.0f;
    float mHeight = 50.0f;
    friend bool operator==(BannerSize, BannerSize) = default;
};

// A loaded ad as the manager keeps it.
struct LoadedAd {
    std::string mPlacement;
    std::string mFillId;   // the service's id of this fill
    std::string mCreative; // which picture it shows
};

struct AdShowCallbacks {
    std::function<void()> onShown;        // on screen (the impression)
    std::function<void()> onClicked;      // the player followed its link
    std::function<void()> onRewardEarned; // a rewarded view ran to its end
    // The player closed it; completed: it ran to its end first.
    std::function<void(bool completed)> onClosed;
};

class AdNetwork {
public:
    using Started = std::function<void(bool ok)>;
    using Loaded = std::function<void(const std::optional<LoadedAd>& ad)>; // nullopt: failed

    virtual ~AdNetwork() = default;

    virtual void initialise(Started done) = 0;
    virtual bool initialised() const = 0;

    // A new load replaces whatever the placement held (a shown banner is hidden first).
    virtual void load(const std::string& placement, Loaded done, BannerSize size = {}) = 0;
    virtual bool ready(const std::string& placement) const = 0;
    // False when nothing could be shown (then no callback is ever called).
    virtual bool show(const std::string& placement, AdShowCallbacks callbacks) = 0;
    virtual void hide(const std::string& placement) = 0;
};

} // namespace velmora
