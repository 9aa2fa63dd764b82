// The placements the two ad networks ask the house-ad service to fill, and what each one
// needs: which kind of creative, and how long it runs before it can be closed.
#pragma once

#include <optional>
#include <string_view>

namespace velmora::profilesvc {

enum class CreativeKind { Banner, Interstitial, Rewarded };

struct AdFormat {
    std::string_view mNetwork;  // "primary" or "secondary"
    std::string_view mFormat;   // as the network names it
    CreativeKind mKind;
    int mDurationSeconds;       // 0 for banners; before an interstitial can close; a rewarded view's length
};

inline constexpr int INTERSTITIAL_SECONDS = 5;
inline constexpr int REWARDED_SECONDS = 15;

inline constexpr AdFormat AD_FORMATS[] = {
    {"primary", "banner", CreativeKind::Banner, 0},
    {"primary", "interstitial", CreativeKind::Interstitial, INTERSTITIAL_SECONDS},
    {"primary", "rewarded", CreativeKind::Rewarded, REWARDED_SECONDS},
    {"primary", "appOpen", CreativeKind::Interstitial, INTERSTITIAL_SECONDS},
    {"secondary", "banner", CreativeKind::Banner, 0},
    {"secondary", "video", CreativeKind::Interstitial, INTERSTITIAL_SECONDS},
    {"secondary", "rewardedVideo", CreativeKind::Rewarded, REWARDED_SECONDS},
};

inline bool isAdNetwork(std::string_view network) { return network == "primary" || network == "secondary"; }

inline std::optional<AdFormat> findAdFormat(std::string_view network, std::string_view format) {
    for (const AdFormat& entry : AD_FORMATS) {
        if (entry.mNetwork == network && entry.mFormat == format) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<CreativeKind> creativeKindNamed(std::string_view name);

} // namespace velmora::profilesvc
