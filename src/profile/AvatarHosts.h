// Which avatar addresses a client downloads when a peer hands one over: only http or
// https addresses on a host listed in the setting "avatars.allowedHosts" (host names
// separated by commas), by default the host of the profile service ("profiles.address").
// A peer can therefore not make every client of its table fetch an address of its
// choosing.
#pragma once

#include "engine/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* AVATAR_HOSTS_KEY = "avatars.allowedHosts";
inline constexpr const char* PROFILES_ADDRESS_KEY = "profiles.address";
inline constexpr const char* DEFAULT_PROFILES_ADDRESS = "http://127.0.0.1:7080";

// The host of an http or https address, lower-cased; empty when the address is not one
// or names a user before its host.
std::string addressHost(std::string_view address);

std::vector<std::string> allowedAvatarHosts(const engine::Settings& settings);

bool isAllowedAvatarAddress(std::string_view address, const std::vector<std::string>& hosts);

} // namespace velmora
