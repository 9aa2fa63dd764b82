// Small round marks: on a seat whose player left the table, on a seat that declared, and
// on the chosen picture of the picture picker.
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

// A dark disc with a red rim and a white cross: the seat is empty now.
engine::Sprite paintLeftMark(int size);

// A green disc with a white tick: the seat has declared, the picture is chosen.
engine::Sprite paintDeclaredMark(int size);

} // namespace velmora::scenes::art
