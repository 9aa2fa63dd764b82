// The game's own house promotions, painted with its art (felt, panels, buttons, the
// built-in profile pictures) and captioned: banners, interstitials and a rewarded
// creative, plus the test creatives served to test requests.
#pragma once

#include "profilesvc/AdCatalogue.h"
#include "profilesvc/TextPainter.h"

#include <string>
#include <vector>

namespace velmora::profilesvc {

inline constexpr int BANNER_WIDTH = 728;
inline constexpr int BANNER_HEIGHT = 90;
inline constexpr int FULLSCREEN_WIDTH = 1280;
inline constexpr int FULLSCREEN_HEIGHT = 720;

// Every house creative; a click opens `clickAddress`.
std::vector<Creative> paintHouseCreatives(const TextPainter& text, const std::string& clickAddress);

} // namespace velmora::profilesvc
