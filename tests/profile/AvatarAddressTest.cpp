// Avatar picture requests: the address at the seats' size, and the hosts avatars may come
// from (addresses that hide their host behind user information are never allowed).
#include "profile/AvatarAddress.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AvatarAddressTest, RequestsTheAddressWithoutItsQueryAtTheSeatsSize) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/avatars/a.png", "http://h/avatars/a.png?width=400&height=400"},
        {"http://h/avatars/a.png?width=64&height=64", "http://h/avatars/a.png?width=400&height=400"},
        {"  http://h/a.png?x=1?y=2 \n", "http://h/a.png?width=400&height=400"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& [address, request] : cases) {
        EXPECT_EQ(avatarRequestUrl(address), request) << '"' << address << '"';
    }
}

TEST(AvatarAddressTest, OnlyListedHostsAreAllowed) {
    const std::pair<const char*, const char*> hosts[] = {
        {"http://127.0.0.1:7080/avatars/a.png", "127.0.0.1"},
        {"HTTPS://Profiles.Example.org/a.png", "profiles.example.org"},
        {"http://profiles.example.org?x", "profiles.example.org"},
        {"http://[::1]:7080/a.png", "[::1]"},
        {"http://127.0.0.1@evil.example.com/a.png", ""},
        {"http://evil.example.com\\@127.0.0.1/a.png", ""},
        {"ftp://127.0.0.1/a.png", ""},
        {"file:///etc/passwd", ""},
        {"127.0.0.1/a.png", ""},
    };
    for (const auto& [address, host] : hosts) {
        EXPECT_EQ(webAddressHost(address), host) << address;
    }
    const AvatarHostAllowlist allowlist("profiles.example.org, 127.0.0.1");
    EXPECT_TRUE(allowlist.allows("http://127.0.0.1:9999/a.png"));
    EXPECT_TRUE(allowlist.allows("https://PROFILES.example.org/a.png"));
    EXPECT_FALSE(allowlist.allows("http://example.org/a.png"));
    EXPECT_FALSE(allowlist.allows("http://profiles.example.org.evil.example.com/a.png"));
    EXPECT_FALSE(allowlist.allows("http://127.0.0.1@evil.example.com/a.png"));
    EXPECT_FALSE(AvatarHostAllowlist("").allows("http://127.0.0.1/a.png"));
}

} // namespace
} // namespace velmora
