// The built-in identities of computer seats: the first names with the built-in picture
// each one wears (pictures 0 to 2 are women, 3 to 5 men), in their fixed order, since the
// table draws them by position; and the draws the table makes from them.
#pragma once

#include "engine/Random.h"
#include "core/GameMode.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct NameToPicture {
    std::string_view mName;
    int mPicture = 0;
};

namespace Constants {

inline constexpr std::array<NameToPicture, 22> NAME_TO_PICID_MAP{{
    {"Grace", 0},  {"Emma", 1},   {"Monica", 2},  {"Ava", 0},    {"Hannah", 2},
    {"Emy", 1},    {"Stacey", 0}, {"Lara", 2},    {"Fathima", 1}, {"Saba", 0},
    {"Disha", 2},  {"Gerald", 3}, {"Brynen", 4},  {"Kevin", 5},  {"Chris", 5},
    {"Mike", 4},   {"Josh", 3},   {"Mark", 5},    {"Anand", 4},  {"Salman", 3},
    {"Jhonson", 5}, {"John", 4},
}};

// Avatar codes by picture id; only the count matters to the game.
inline constexpr std::array<std::string_view, 6> PROFILE_TO_AVATAR_MAP{"F06", "F07", "F08",
                                                                      "M03", "M04", "M06"};

} // namespace Constants

// The highest picture id a seat may carry.
inline constexpr int MAX_PICTURE_ID = static_cast<int>(Constants::PROFILE_TO_AVATAR_MAP.size()) - 1;

// The picture of a built-in name; nothing for any other name.
std::optional<int> pictureForName(std::string_view name);

// A random built-in name whose picture is `pictureId` (capped at MAX_PICTURE_ID; below 0
// counts as 0).
std::string randomNameForPicture(engine::Random& random, int pictureId);

// A picture id for a seat that has none: 1 to MAX_PICTURE_ID.
int randomPictureId(engine::Random& random);

// The built-in picture a seat shows (setPlayerPic): offline its own `picId` when the list
// of `pictureCount` pictures has it (nothing otherwise: the picture stays as it is); in
// every other mode the picture of its name, or a random one of the list for a name the
// table does not hold.
std::optional<int> seatPictureIndex(GameMode gameMode, std::string_view name, int picId, int pictureCount,
                                    engine::Random& random);

struct BuiltInProfile {
    std::string mName;
    int mProfPicId = 0;
};

// `count` built-in profiles drawn by position from 1 to 21 (entry 0 is never drawn), none
// whose position is already in `randomIds`; each drawn position is added there. Stops
// early when every position has been drawn.
std::vector<BuiltInProfile> drawBuiltInProfiles(engine::Random& random, int count,
                                                std::vector<int>& randomIds);

} // namespace velmora
