// The profiles a new database starts with: the built-in first names, each wearing the
// game's own painting of its built-in picture, so a fresh service answers at once and its
// seats look like the game's own.
#pragma once

#include "profilesvc/ProfileStore.h"

#include <optional>
#include <string>

namespace velmora::profilesvc {

// The side of the seeded avatar pictures, in pixels.
inline constexpr int SEED_AVATAR_SIZE = 512;

// Seeds a store that holds no profile yet; a store that holds some is left as it is.
// Returns a message when writing failed (nothing is written then).
std::optional<std::string> seedIfEmpty(ProfileStore& store);

} // namespace velmora::profilesvc
