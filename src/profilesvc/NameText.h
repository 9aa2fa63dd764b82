// What a profile's name may hold. Names are shown to other players at their tables, so a
// name is valid UTF-8 of 1 to MAX_NAME_LENGTH characters (code points, so a name in any
// script gets the same room), without control characters (terminal escapes, line breaks)
// and without the invisible characters that change the direction of the text around them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::profilesvc {

inline constexpr std::size_t MAX_NAME_LENGTH = 64;

// Why the name cannot be used, or nothing when it can.
std::optional<std::string> nameProblem(std::string_view name);

} // namespace velmora::profilesvc
