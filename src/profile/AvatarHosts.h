// Which avatar addresses a client downloads when a peer hands one over: only addresses
// under "/avatars/" of an allowed origin (scheme, host and port). The origins are the
// entries of the setting "avatars.allowedHosts" (separated by commas: a host name, served
// with the profile service's scheme and port, or a whole origin "https://host:port"), by
// default the profile service's own ("profiles.address"). A peer can therefore not make
// every client of its table fetch an address of its choosing, nor another path or port of
// an allowed host; a redirect is followed only to an address that passes the same check.
#pragma once

#include "engine/Settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* AVATAR_HOSTS_KEY = "avatars.allowedHosts";
inline constexpr const char* PROFILES_ADDRESS_KEY = "profiles.address";
inline constexpr const char* DEFAULT_PROFILES_ADDRESS = "http://127.0.0.1:7080";
inline constexpr std::string_view AVATAR_PATH_PREFIX = "/avatars/";

// An http or https address taken apart; scheme and host lower-cased, the port filled in
// from the scheme when the address names none.
struct HttpAddress {
    std::string scheme;
    std::string host; // an IPv6 host keeps its brackets
    int port = 0;
    std::string path; // from its "/" up to a "?" or "#"; "/" when the address has none
};

// Nothing for an address that is not plain http(s): another scheme, a user before the
// host, a port that is not a number from 1 to 65535, an empty host.
std::optional<HttpAddress> parseHttpAddress(std::string_view address);

struct AvatarOrigin {
    std::string scheme;
    std::string host;
    int port = 0;

    bool operator==(const AvatarOrigin&) const = default;
};

std::vector<AvatarOrigin> allowedAvatarOrigins(const engine::Settings& settings);

// Why the address is not downloaded, or nothing when it may be.
std::optional<std::string> whyAvatarAddressRefused(std::string_view address,
                                                   const std::vector<AvatarOrigin>& origins);

} // namespace velmora
