// Where things lie on the game table, in reference units (1920 x 1080, origin at the
// centre, y up), and the ids of the table's sprites and sound clips.
#pragma once

#include "engine/Vector.h"

namespace velmora::scenes::layout {

inline constexpr engine::Vector2 SCREEN{1920.0f, 1080.0f};

// The local hand: the hand area's origin is the left end of the card row (slots run
// from x = 60 in steps of 75 at y = 80 above it); the drop area covers the row.
inline constexpr engine::Vector3 HAND_ROOT{-560.0f, -400.0f, 0.0f};
inline constexpr engine::Vector3 DROP_AREA{560.0f, 80.0f, 0.0f};
inline constexpr engine::Vector2 DROP_AREA_SIZE{1300.0f, 300.0f};

// Seat places of the opponents and the local profile panel.
inline constexpr engine::Vector3 LEFT_SEAT{-800.0f, 60.0f, 0.0f};
inline constexpr engine::Vector3 TOP_SEAT{0.0f, 420.0f, 0.0f};
inline constexpr engine::Vector3 RIGHT_SEAT{800.0f, 60.0f, 0.0f};
inline constexpr engine::Vector3 LOCAL_PROFILE{-820.0f, -375.0f, 0.0f};
inline constexpr engine::Vector2 PROFILE_SIZE{160.0f, 160.0f};

// The middle of the table.
inline constexpr engine::Vector3 STOCK{-120.0f, 80.0f, 0.0f};
inline constexpr engine::Vector3 DISCARD{120.0f, 80.0f, 0.0f};
inline constexpr engine::Vector3 JOKER_PLACE{-300.0f, 80.0f, 0.0f};
inline constexpr float JOKER_TURN = 0.0f; // upright, so its rank reads as in the hand
inline constexpr engine::Vector2 PILE_SIZE{180.0f, 230.0f};

// Cards, and the joker mark's place on a card's face (from the card's centre).
inline constexpr engine::Vector2 CARD_SIZE{165.0f, 208.0f};
inline constexpr engine::Vector3 JOKER_MARK{-56.0f, -30.0f, 0.0f};

// Buttons, above the hand on the right.
inline constexpr engine::Vector2 BUTTON_SIZE{220.0f, 80.0f};
inline constexpr engine::Vector3 SORT_BUTTON{620.0f, -180.0f, 0.0f};
inline constexpr engine::Vector3 HINT_BUTTON{580.0f, -90.0f, 0.0f}; // just above SORT
inline constexpr engine::Vector3 GROUP_BUTTON{380.0f, -180.0f, 0.0f};
inline constexpr engine::Vector3 SHOW_BUTTON{840.0f, -180.0f, 0.0f};
inline constexpr engine::Vector3 DECLARE_BUTTON{840.0f, -180.0f, 0.0f};
inline constexpr engine::Vector3 DEAL_BUTTON{0.0f, -60.0f, 0.0f};
inline constexpr engine::Vector3 SOUND_TOGGLE{880.0f, 480.0f, 0.0f};

// Banners and panels.
inline constexpr engine::Vector3 HINT_BANNER{0.0f, -120.0f, 0.0f};
// The turn banner sits in the gap between the top seat's name plate and the cards of the
// middle, so it covers neither.
inline constexpr engine::Vector3 TURN_BANNER{0.0f, 236.0f, 0.0f};
inline constexpr engine::Vector3 PROGRESS_PANEL{0.0f, 0.0f, 0.0f};

// Sound clips by the table's sound identifiers (deal, draw, drop).
inline constexpr const char* CLIP_DEAL = "card_deal";
inline constexpr const char* CLIP_DRAW = "card_draw";
inline constexpr const char* CLIP_DROP = "card_drop";

} // namespace velmora::scenes::layout
