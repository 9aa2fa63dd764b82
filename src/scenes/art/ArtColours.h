// The colours the pictures share, so cards, figures and panels read as one set: the two
// suit colours of the rank letters, the card's paper, and the gold and navy of the
// table's furniture.
#pragma once

#include "scenes/art/Rgba.h"

namespace velmora::scenes::art::colours {

inline constexpr Rgba SUIT_RED = Rgba::bytes(254, 50, 51);
inline constexpr Rgba SUIT_DARK = Rgba::bytes(49, 49, 50);

inline constexpr Rgba PAPER = Rgba::bytes(253, 252, 248);
inline constexpr Rgba PAPER_EDGE = Rgba::bytes(178, 178, 186);

inline constexpr Rgba GOLD = Rgba::bytes(232, 184, 62);
inline constexpr Rgba GOLD_DEEP = Rgba::bytes(168, 118, 30);
inline constexpr Rgba NAVY = Rgba::bytes(30, 46, 68);
inline constexpr Rgba NAVY_DEEP = Rgba::bytes(17, 27, 42);

inline constexpr Rgba SKIN_LIGHT = Rgba::bytes(248, 214, 182);
inline constexpr Rgba SKIN_WARM = Rgba::bytes(224, 172, 128);
inline constexpr Rgba SKIN_DEEP = Rgba::bytes(160, 108, 72);
inline constexpr Rgba INK = Rgba::bytes(40, 30, 30);

} // namespace velmora::scenes::art::colours
