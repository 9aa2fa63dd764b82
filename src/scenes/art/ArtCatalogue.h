// Every sprite the scenes draw, by id, with the size it is painted at and its painter.
// Sizes are the ones the scenes show the pictures at, in reference units (one pixel per
// unit at 1920 x 1080), so the backend draws them without resampling at that resolution;
// panels, plates, bars and buttons are nine-slice sprites and stretch to any size.
#pragma once

#include "engine/SpriteLibrary.h"

#include <string>
#include <vector>

namespace velmora::scenes::art {

struct ArtPiece {
    std::string mId;
    int mWidth = 0;
    int mHeight = 0;
    engine::Sprite (*mPaint)(int width, int height) = nullptr;

    engine::Sprite paint() const { return mPaint(mWidth, mHeight); }
};

// Card faces and backs, suit symbols, court and joker pictures, the card's marks.
std::vector<ArtPiece> cardArt();
// The table and its furniture: felt, seats, rings, buttons, banners, panels, dialogs.
std::vector<ArtPiece> tableArt();
// The title scene's own: its ground, the score plate, the reward button and its icon,
// the picture picker's mark.
std::vector<ArtPiece> titleArt();
// The six built-in profile pictures (both scenes show them).
std::vector<ArtPiece> pictureArt();

} // namespace velmora::scenes::art
