// Avatar addresses handed over by peers: only http(s) addresses on the listed hosts, by
// default the profile service's own host.
#include "profile/AvatarHosts.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AvatarHosts, OnlyAddressesOnAListedHostAreAllowed) {
    const std::vector<std::string> hosts{"127.0.0.1", "profiles.velmora.test"};
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:7080/avatars/3.png?width=128&height=128", true},
        {"https://Profiles.Velmora.Test/a.png", true},
        {"http://127.0.0.1", true},
        {"http://127.0.0.2:7080/a.png", false},
        {"http://127.0.0.1.evil.test/a.png", false},
        {"http://127.0.0.1@evil.test/a.png", false},
        {"http://evil.test/?next=http://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},
        {"127.0.0.1/a.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isAllowedAvatarAddress(c.address, hosts), c.allowed);
    }
}

TEST(AvatarHosts, TheListComesFromTheSettingElseFromTheProfileServiceAddress) {
    engine::Settings settings;
    EXPECT_EQ(allowedAvatarHosts(settings), std::vector<std::string>{"127.0.0.1"});
    settings.set(PROFILES_ADDRESS_KEY, "https://Profiles.Velmora.Test:8443/base");
    EXPECT_EQ(allowedAvatarHosts(settings), std::vector<std::string>{"profiles.velmora.test"});
    settings.set(AVATAR_HOSTS_KEY, " cdn.velmora.test , 127.0.0.1,,");
    EXPECT_EQ(allowedAvatarHosts(settings), (std::vector<std::string>{"cdn.velmora.test", "127.0.0.1"}));
    settings.set(AVATAR_HOSTS_KEY, "");
    EXPECT_TRUE(allowedAvatarHosts(settings).empty());
}

} // namespace
} // namespace velmora
