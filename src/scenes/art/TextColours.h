// Colours of text that must stand out from the white of ordinary lines: the furniture's
// gold, for a room code to read out and the seconds of a countdown.
#pragma once

#include "engine/Color.h"

namespace velmora::scenes::art {

inline constexpr engine::Color HIGHLIGHT_TEXT{232, 184, 62, 255};

} // namespace velmora::scenes::art
