// The court pictures of Jacks, Queens and Kings: a framed bust in the colours of its suit
// group (red for hearts and diamonds, dark for spades and clubs). Each rank wears its own
// headgear and carries its own motif, so it is known at a glance: the King a tall crown,
// a beard and a sceptre; the Queen a tiara, long hair and a flower; the Jack a feathered
// cap and a spear.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

enum class CourtRank { Jack, Queen, King };
enum class CourtColour { Red, Dark };

engine::Sprite paintCourt(CourtRank rank, CourtColour colour, int width, int height);

} // namespace velmora::scenes::art
