// Avatar pictures are always fetched at the size the seats show them.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The picture request for an avatar address: trimmed of white space, cut before its first
// "?", with "?width=400&height=400" appended; empty for an empty address.
std::string avatarRequestUrl(std::string_view avatarUrl);

} // namespace velmora
