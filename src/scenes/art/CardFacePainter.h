// The plain card face every card is drawn on, and the translucent tint that marks a
// selected card.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

// White paper with a thin grey edge and rounded corners.
engine::Sprite paintCardFace(int width, int height);

// A translucent blue wash with a stronger rim, the card's shape.
engine::Sprite paintCardTint(int width, int height);

} // namespace velmora::scenes::art
