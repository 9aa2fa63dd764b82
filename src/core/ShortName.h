// How a name is shortened wherever the game shows or records it (the seats, the title's
// profile line, the result screen, the trace): names of more than NAME_LIMIT characters
// keep their first NAME_KEPT and end in "...". Characters are counted as UTF-8 code
// points, so a cut never splits one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::size_t NAME_LIMIT = 15; // longer names are cut
inline constexpr std::size_t NAME_KEPT = 14;  // characters kept before "..."

std::string shortenName(std::string_view name);

} // namespace velmora
