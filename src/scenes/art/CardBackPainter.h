// The two card backs ("CardBack01" red lattice, "CardBack02" blue rings): both share the
// card's outline and a white frame, and differ in colour and pattern so a table dealt
// with one never looks like the other.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

enum class CardBackStyle { RedLattice, BlueRings };

engine::Sprite paintCardBack(CardBackStyle style, int width, int height);

} // namespace velmora::scenes::art
