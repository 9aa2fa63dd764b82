// The built-in pictures a player chooses from (and that computer seats wear), by sprite id:
// three female, then three male. Both scenes show them, so they are named once here.
#pragma once

#include <array>

namespace velmora::scenes {

inline constexpr std::array<const char*, 6> AVATAR_SPRITES{"avatar0", "avatar1", "avatar2",
                                                           "avatar3", "avatar4", "avatar5"};

} // namespace velmora::scenes
