// The plain card face every card is drawn on, the translucent tint that marks a selected
// card and the frame that marks a wild joker.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

// White paper with a thin grey edge and rounded corners.
engine::Sprite paintCardFace(int width, int height);

// A translucent blue wash with a stronger rim, the card's shape.
engine::Sprite paintCardTint(int width, int height);

// A purple rim, the card's shape: a wild joker shows it on every edge a fanned hand leaves
// in view; the paper inside stays white, so the card reads as any other.
engine::Sprite paintWildFrame(int width, int height);

} // namespace velmora::scenes::art
