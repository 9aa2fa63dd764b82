// Rounded panels that stretch to any size (nine-slice: the corners keep their shape):
// the dialogs and the progress panel, the name and score plates, banners, the chips
// plates and the winner's row of the result screen; and the plain washes (the dim layer,
// the result screen's ground) that stretch as they are.
#pragma once

#include "engine/SpriteLibrary.h"
#include "scenes/art/Rgba.h"

namespace velmora::scenes::art {

struct PanelStyle {
    Rgba mTop;              // fill at the top, blending to mBottom
    Rgba mBottom;
    Rgba mEdge;             // the rim
    float mEdgeWidth = 0.0f;
    float mRadius = 0.0f;   // corner radius; half the height gives a pill
    Rgba mSheen{};          // an optional light band along the top inside the rim
};

// A panel `width` x `height` whose nine-slice border is the corner radius plus the rim.
engine::Sprite paintPanel(const PanelStyle& style, int width, int height);

// Styles of the game's panels.
PanelStyle dialogPanelStyle();
PanelStyle plateStyle();       // dark translucent pill (names, banners)
PanelStyle chipsPlateStyle();  // dark pill with a gold rim (balances, flying chips)
PanelStyle winnerRowStyle();   // gold wash for the winner's row
PanelStyle winnerChipsPlateStyle(); // light gold pill under the winner's dark red winnings

// A plain vertical wash from `top` to `bottom` (stretched as it is, so it can be small).
engine::Sprite paintWash(Rgba top, Rgba bottom, int width, int height);

} // namespace velmora::scenes::art
