// The physical screen the app runs on: its size in pixels, its density, and the width of
// the safe area (the part not covered by notches or rounded corners). Kept in the app's
// context storage; the window program fills it from the display, and the headless app
// keeps the defaults below (a desktop monitor) unless a test sets another screen.
#pragma once

#include <cmath>

namespace velmora::engine {

struct DisplayMetrics {
    static constexpr float BASE_DPI = 160.0f; // one device-independent unit per pixel

    int mWidthPixels = 1920;
    int mHeightPixels = 1080;
    float mDpi = 96.0f;
    int mSafeAreaWidthPixels = 0; // 0: no safe area reported

    bool portrait() const { return mHeightPixels > mWidthPixels; }

    // The diagonal in inches; 0 when the density is unknown.
    double diagonalInches() const {
        if (!(mDpi > 0.0f)) {
            return 0.0;
        }
        const double width = mWidthPixels / static_cast<double>(mDpi);
        const double height = mHeightPixels / static_cast<double>(mDpi);
        return std::sqrt(width * width + height * height);
    }

    // Pixels per device-independent unit.
    float deviceScale() const { return mDpi > 0.0f ? mDpi / BASE_DPI : 1.0f; }
};

} // namespace velmora::engine
