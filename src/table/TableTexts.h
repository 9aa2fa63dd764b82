// The table's own texts, shown to the player exactly as written here: hints, turn banners,
// dialogs and the progress panel. Tests compare against these names, not copies.
#pragma once

namespace velmora::TableTexts {

inline constexpr const char* SELECT_A_CARD_TO_SHOW = "You must select a card and hit show";
inline constexpr const char* GROUP_NEEDS_THREE = "Select at least 3 cards to group";
inline constexpr const char* SHOW_CORRECT = "Show Correct";
inline constexpr const char* GAME_DRAW = "Game draw, you lose nothing";
inline constexpr const char* YOU_LOSE = "You lose $";                 // followed by the points
inline constexpr const char* GROUP_AND_DECLARE = "Group your cards and hit declare";
inline constexpr const char* WAITING_FOR_DECLARATIONS = "Waiting for opponents to declare...";
inline constexpr const char* WRONG_SHOW_TITLE = "WRONG SHOW";
inline constexpr const char* WRONG_SHOW_MESSAGE = "You declared a wrong show, you lose $80";
inline constexpr const char* NEW_GAME_COUNTDOWN = "New Game begins in :  "; // then the seconds
inline constexpr const char* WAITING_FOR_PLAYERS = "Waiting for players...";

} // namespace velmora::TableTexts
