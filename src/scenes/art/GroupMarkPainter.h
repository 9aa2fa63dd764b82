// The group bar under a group of hand cards and the mark on a group's first card. Both
// are white (the bar takes the group's colour from its image) with a dark edge that stays
// dark when tinted, so they read on the felt and on the white card alike.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

// A rounded bar with nine-slice ends: it stretches to any group's width.
engine::Sprite paintGroupBar(int height);

// A round dot.
engine::Sprite paintGroupBegin(int size);

} // namespace velmora::scenes::art
