// The six built-in profile pictures, round busts on coloured grounds: pictures 0 to 2 are
// women, 3 to 5 men, each with its own colours and hair so no two seats look alike.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

inline constexpr int AVATAR_COUNT = 6;

// Picture `index` (0..5) as a square sprite with a round picture in it.
engine::Sprite paintAvatar(int index, int size);

} // namespace velmora::scenes::art
