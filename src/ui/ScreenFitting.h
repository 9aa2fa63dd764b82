// How the interface picks the height of its reference resolution from the screen's shape,
// as plain functions: the fitting components below apply them to a canvas scaler, and the
// window front end can call them directly.
#pragma once

#include <optional>

namespace velmora {

// Reference heights of the two simpler fitters (wide, 16:10 and narrower screens).
struct AspectHeights {
    float tenXNinHeight = 0.0f;
    float tenXSixtenHeight = 0.0f;
    float fourXThreeHeight = 0.0f;
};

// Wider than 1.6: the wide height; exactly 1.6: the 16:10 one; otherwise the narrow one.
float chooseReferenceHeight(float aspect, const AspectHeights& heights);

enum class Orientation { Landscape = 0, portrait = 1 };

// Reference heights of the table-driven fitter, by screen shape.
struct ShapeHeights {
    float Eighteen_X_Nine = 0.0f;
    float Sixteen_X_Nine = 0.0f;
    float Sixteen_X_Ten = 0.0f;
    float Four_X_Three = 0.0f;
    float Three_X_Two = 0.0f;
};

// The aspect ratio rounded to two decimals, as whole hundredths (1.777 gives 178).
int aspectHundredths(float aspect);

// The height listed for the rounded aspect in the orientation's table (shapes not listed
// take Sixteen_X_Nine), plus 200 for a safe area; none for an orientation other than 0
// (landscape) or 1 (portrait).
std::optional<float> chooseShapeHeight(float aspect, int orientation, const ShapeHeights& heights,
                                       bool addSafeArea);

inline constexpr float SAFE_AREA_EXTRA_HEIGHT = 200.0f;

} // namespace velmora
