// Full-screen grounds: cloth lighter in the middle and darker towards the edges, with a
// fine grain and faint blotches so it does not look like a flat fill. The table's green
// felt also has a soft line round the playing area; the title's ground is a deep blue.
// Opaque, so the backend copies them without blending. The place of the stock is a faint
// rounded outline on the felt.
#pragma once

#include "engine/SpriteLibrary.h"
#include "scenes/art/Rgba.h"

#include <cstdint>

namespace velmora::scenes::art {

struct ClothStyle {
    Rgba mCentre;
    Rgba mEdge;
    bool mPlayingAreaLine = false;
    std::uint32_t mSeed = 7;
};

ClothStyle tableFeltStyle();
ClothStyle titleGroundStyle();

engine::Sprite paintCloth(const ClothStyle& style, int width, int height);

engine::Sprite paintPilePlace(int width, int height);

} // namespace velmora::scenes::art
