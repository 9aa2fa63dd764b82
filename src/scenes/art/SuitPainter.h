// The four suit symbols as shapes and as sprites, in the suit colours of the rank
// letters (hearts and diamonds red, spades and clubs dark).
#pragma once

#include "engine/SpriteLibrary.h"
#include "scenes/art/Rgba.h"
#include "scenes/art/Shape.h"

namespace velmora::scenes::art {

enum class Suit { Club, Diamond, Spade, Heart };

Rgba suitColour(Suit suit);

// The symbol filling a square `size` pixels wide at `origin` (its top left corner).
Shape suitShape(Suit suit, float size, Point origin = {});

// A square sprite `size` pixels wide with the symbol, transparent around it.
engine::Sprite paintSuit(Suit suit, int size);

} // namespace velmora::scenes::art
