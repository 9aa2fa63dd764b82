// Game-wide constants: the preference keys and the chip rules' figures (the game modes are
// the GameMode enum of core/).
// Values that change while the game runs (the current mode, the probe's last result) live
// in the app's GameContext, never here.
#pragma once

#include <cstdint>

namespace velmora::Constants {

// Preference keys.
inline constexpr const char* PREF_CURRENCY = "chips";
inline constexpr const char* PROFILE_PIC = "profile";
inline constexpr const char* PREFERENCE_SOUND = "sound";
inline constexpr const char* APP_OPEN_AD = "appOpenAd";
inline constexpr const char* PREFERENCE_TURN = "turn";
inline constexpr const char* PREFERENCE_NUM_OF_GAMES = "games";
inline constexpr const char* PREF_IS_FIRST_GAME = "firstgame";

// Chips.
inline constexpr std::int64_t STARTING_CHIPS = 5000;   // a fresh install and the title's refill
inline constexpr std::int64_t LOW_BALANCE_BONUS = 5000; // added by the table to a low balance
inline constexpr std::int64_t LOW_BALANCE_LIMIT = 80;   // a balance below this is low
inline constexpr std::int64_t REWARD_CHIPS = 500;       // a completed rewarded video

} // namespace velmora::Constants
