/*
 * Picks a reference height from the aspect ratio in one of two ways. chooseReferenceHeight()
 * compares the ratio with 1.6 directly, while chooseShapeHeight() rounds it to hundredths and
 * looks it up in a list for the orientation. Neither keeps any state.
 */
#include "ui/ScreenFitting.h"

#include <cmath>
#include <initializer_list>

namespace velmora {

float chooseReferenceHeight(float aspect, const AspectHeights& heights) {
    if (aspect > 1.6f) {
        return heights.tenXNinHeight;
    }
    // An exact match: 1280 / 800 lands here, while 1281 / 800 = 1.60125 already counts as wide.
    if (aspect == 1.6f) {
        return heights.tenXSixtenHeight;
    }
    return heights.fourXThreeHeight;
}

// Whole numbers let the lists be matched with ==. 1920 / 1080 = 1.7778 gives 178, and 800 / 1280 =
// 0.625 is a tie that lround takes away from zero, to 63.
int aspectHundredths(float aspect) {
    return static_cast<int>(std::lround(static_cast<double>(aspect) * 100.0));
}

namespace {

struct ShapeEntry {
    std::initializer_list<int> mHundredths;
    // A pointer to member, so an entry names which height to use and the value is read from the
    // heights passed to lookUp().
    float ShapeHeights::*mHeight;
};

float lookUp(int hundredths, std::initializer_list<ShapeEntry> table, const ShapeHeights& heights) {
    for (const ShapeEntry& entry : table) {
        for (int listed : entry.mHundredths) {
            if (listed == hundredths) {
                return heights.*entry.mHeight;
            }
        }
    }
    return heights.Sixteen_X_Nine;
}

} // namespace

std::optional<float> chooseShapeHeight(float aspect, int orientation, const ShapeHeights& heights,
                                       bool addSafeArea) {
    const int r = aspectHundredths(aspect);
    float height = 0.0f;
    if (orientation == static_cast<int>(Orientation::Landscape)) {
        height = lookUp(r,
                        {{{200, 208}, &ShapeHeights::Eighteen_X_Nine},
                         {{178}, &ShapeHeights::Sixteen_X_Nine},
                         {{160}, &ShapeHeights::Sixteen_X_Ten},
                         {{133}, &ShapeHeights::Four_X_Three},
                         {{81}, &ShapeHeights::Three_X_Two}},
                        heights);
    } else if (orientation == static_cast<int>(Orientation::portrait)) {
        height = lookUp(r,
                        {{{47, 48, 49, 50, 52}, &ShapeHeights::Eighteen_X_Nine},
                         {{56}, &ShapeHeights::Sixteen_X_Nine},
                         {{62, 63}, &ShapeHeights::Sixteen_X_Ten},
                         {{66}, &ShapeHeights::Three_X_Two},
                         {{74, 75}, &ShapeHeights::Four_X_Three}},
                        heights);
    } else {
        return std::nullopt;
    }
    // The extra is added to the fallback height for unlisted shapes as well.
    return addSafeArea ? height + SAFE_AREA_EXTRA_HEIGHT : height;
}

} // namespace velmora
