// The table's own texts, shown to the player exactly as written here: hints, turn banners,
// dialogs and the progress panel. Tests compare against these names, not copies.
#pragma once

namespace velmora::TableTexts {

inline constexpr const char* SELECT_A_CARD_TO_SHOW = "You must select a card and hit show";
inline constexpr const char* GROUP_NEEDS_THREE = "Select at least 3 cards to group";
inline constexpr const char* SHOW_CORRECT = "Show Correct";
inline constexpr const char* GAME_DRAW = "Game draw, you lose nothing";
inline constexpr const char* YOU_LOSE = "You lose $";                 // followed by the points
inline constexpr const char* CAN_SHOW_NOW = "You can show now: put down the selected card";
inline constexpr const char* GROUP_AND_DECLARE = "Group your cards and hit declare";
inline constexpr const char* WAITING_FOR_DECLARATIONS = "Waiting for opponents to declare...";
inline constexpr const char* WRONG_SHOW_TITLE = "WRONG SHOW";
inline constexpr const char* WRONG_SHOW_MESSAGE = "You declared a wrong show, you lose $80";
inline constexpr const char* WRONG_SHOW_HINT = "Oops! Wrong show, you lose $"; // followed by the points
// After the seat's name.
inline constexpr const char* REMOVED_AFTER_WRONG_SHOW = " declared a wrong show, removed from the table";
inline constexpr const char* WON_AFTER_WRONG_SHOW = " declared a wrong show, you win this game";
inline constexpr const char* WON_AFTER_DROP = " left the table, you win this game by default";
inline constexpr const char* NEW_GAME_COUNTDOWN = "New Game begins in :  "; // then the seconds
inline constexpr const char* WAITING_FOR_PLAYERS = "Waiting for players...";
inline constexpr const char* TURN_PLAYED_FOR_YOU = "Time's up: your turn was played for you";

// A dropped connection: the seat's mark while the computer plays it, and the banner of the
// person who came back (followed by what was played for them).
inline constexpr const char* RECONNECTING = "reconnecting";
inline constexpr const char* YOU_ARE_BACK = "You are back";
inline constexpr const char* DRAWN_FOR_YOU = "Drawn for you: ";
inline constexpr const char* DISCARDED_FOR_YOU = "Discarded for you: ";

// Private tables.
inline constexpr const char* CREATING_PRIVATE_TABLE = "Creating a private table...";
inline constexpr const char* ERROR_TITLE = "ERROR";
inline constexpr const char* WRONG_ROOM_CODE = "Could not start game, did you enter the right room code?";
inline constexpr const char* OPPONENTS_DID_NOT_JOIN = "Could not start game, as opponent(s) did not join the game.";
inline constexpr const char* SHARE_SUBJECT = "Velmora";
inline constexpr const char* SHARE_CHOOSER_TITLE = "Share via";
// The invitation: the greeting, the download lines (each only with its store link), the code.
inline constexpr const char* SHARE_GREETING = "Hey let's play Velmora.";
inline constexpr const char* SHARE_DOWNLOAD = "\n\nYou can download the app from here:";
inline constexpr const char* SHARE_ANDROID = "\nAndroid: ";
inline constexpr const char* SHARE_IOS = "\niOS: ";
inline constexpr const char* SHARE_CODE_BEFORE = "\n\nPlease use this code ";
inline constexpr const char* SHARE_CODE_AFTER =
    " to play Velmora with me. Tap on 'Play with Friends' and select 'Join Table' to enter the code.";
inline constexpr const char* REMATCH_TITLE = "Rematch";
inline constexpr const char* NOBODY_LEFT_FOR_REMATCH = "All players have left the table, cannot start another match";
inline constexpr const char* WAITING_FOR_ACCEPTANCE = "Waiting for players to accept";
inline constexpr const char* WAITING_FOR_OTHERS = "Waiting for other players to join...";
inline constexpr const char* REMATCH_QUESTION = "Rematch?";
inline constexpr const char* SENT_REMATCH_REQUEST = " has sent a rematch request"; // after the name
inline constexpr const char* WAITING_FOR_GAME = "Waiting for game to begin";
inline constexpr const char* DECLINED_TITLE = "DECLINED";
inline constexpr const char* ALL_DECLINED = "All opponents declined for a rematch";

} // namespace velmora::TableTexts
