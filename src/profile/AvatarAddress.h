// Avatar pictures are fetched only from hosts the settings allow (by default the profile
// service's own), so an address handed over by a peer or a service cannot make the game
// fetch from anywhere it likes; and always at the size the seats show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The picture request for an avatar address: trimmed of white space, cut before its first
// "?", with "?width=400&height=400" appended; empty for an empty address.
std::string avatarRequestUrl(std::string_view avatarUrl);

// The host of an http or https address, lower case, without port; empty when the address
// is not one, or carries user information ("user@host"), which could hide the real host.
std::string webAddressHost(std::string_view address);

class AvatarHostAllowlist {
public:
    // Hosts separated by commas or spaces ("profiles.example.org, 127.0.0.1").
    explicit AvatarHostAllowlist(std::string_view hosts);

    bool allows(std::string_view address) const;
    bool empty() const { return mHosts.empty(); }

private:
    std::vector<std::string> mHosts;
};

} // namespace velmora
