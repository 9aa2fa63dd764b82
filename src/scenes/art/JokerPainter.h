// The printed joker: a jester's bust in a frame, its corner symbol (the jester's
// three-horned hat), and the joker mark, a gold star badge put on every card that is a
// joker at the table.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

engine::Sprite paintJokerPicture(int width, int height);
engine::Sprite paintJokerCorner(int size);
engine::Sprite paintJokerMark(int size);

} // namespace velmora::scenes::art
