// The two kinds of text the services hand out or look up by: picture names (the last part
// of an avatar's or a creative's address, which must never lead out of its folder) and
// outside web addresses (handed to players as they are, so only http or https).
#pragma once

#include <string_view>

namespace velmora::profilesvc {

// 1 to 64 letters, digits, '-' or '_'.
bool isPictureName(std::string_view name);

// "http://" or "https://", a host, and no white space, quotes, angle brackets or backslashes.
bool isWebAddress(std::string_view text);

} // namespace velmora::profilesvc
