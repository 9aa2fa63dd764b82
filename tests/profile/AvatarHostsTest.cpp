// Avatar addresses handed over by peers: only under "/avatars/" of an allowed origin
// (scheme, host and port), by default the profile service's own.
#include "profile/AvatarHosts.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AvatarHosts, OnlyTheAvatarPathsOfAnAllowedOriginAreFetched) {
    const std::vector<AvatarOrigin> origins{{"http", "127.0.0.1", 7080},
                                            {"https", "profiles.velmora.test", 443}};
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:7080/avatars/3.png?width=128&height=128", true},
        {"https://Profiles.Velmora.Test/avatars/a.png", true},
        {"https://profiles.velmora.test:443/avatars/a.png", true},
        {"http://127.0.0.1:7081/avatars/3.png", false},         // another port of the host
        {"http://127.0.0.1/avatars/3.png", false},              // port 80
        {"https://127.0.0.1:7080/avatars/3.png", false},        // another scheme
        {"http://profiles.velmora.test/avatars/a.png", false},  // http where https is allowed
        {"http://127.0.0.1:7080/webserver/Rummy_Server.php", false},
        {"http://127.0.0.1:7080/avatars", false},
        {"http://127.0.0.1:7080/avatars/../webserver/x", false},
        {"http://127.0.0.1:7080/avatars/%2e%2E/webserver/x", false},
        {"http://127.0.0.1:7080/avatars/..%2fwebserver", false},
        {"http://127.0.0.1:7080/avatars\\..\\x", false},
        {"http://127.0.0.1:7080", false},
        {"http://127.0.0.2:7080/avatars/a.png", false},
        {"http://127.0.0.1.evil.test:7080/avatars/a.png", false},
        {"http://127.0.0.1:7080@evil.test/avatars/a.png", false},
        {"http://127.0.0.1:70800/avatars/a.png", false},
        {"http://127.0.0.1:+7080/avatars/a.png", false},
        {"http://evil.test/avatars/?next=http://127.0.0.1:7080/avatars/", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1:7080/avatars/a.png", false},
        {"127.0.0.1:7080/avatars/a.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(!whyAvatarAddressRefused(c.address, origins).has_value(), c.allowed);
    }
}

TEST(AvatarHosts, AddressesAreTakenApartWithTheSchemesPort) {
    const auto plain = parseHttpAddress("HTTP://Example.Test/avatars/a.png?x#y");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scheme, "http");
    EXPECT_EQ(plain->host, "example.test");
    EXPECT_EQ(plain->port, 80);
    EXPECT_EQ(plain->path, "/avatars/a.png");
    const auto secure = parseHttpAddress("https://[::1]:8443");
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->host, "[::1]");
    EXPECT_EQ(secure->port, 8443);
    EXPECT_EQ(secure->path, "/");
    for (const char* bad : {"https://[::1", "http://:80/", "http://a:0/", "http://a:x/", "mailto:a@b"}) {
        EXPECT_FALSE(parseHttpAddress(bad)) << bad;
    }
}

TEST(AvatarHosts, TheOriginsComeFromTheSettingElseFromTheProfileServiceAddress) {
    engine::Settings settings;
    EXPECT_EQ(allowedAvatarOrigins(settings), (std::vector<AvatarOrigin>{{"http", "127.0.0.1", 7080}}));
    settings.set(PROFILES_ADDRESS_KEY, "https://Profiles.Velmora.Test:8443/base");
    EXPECT_EQ(allowedAvatarOrigins(settings),
              (std::vector<AvatarOrigin>{{"https", "profiles.velmora.test", 8443}}));
    // Host names take the service's scheme and port; whole origins keep their own.
    settings.set(AVATAR_HOSTS_KEY, " cdn.velmora.test , http://127.0.0.1:9000,,");
    EXPECT_EQ(allowedAvatarOrigins(settings),
              (std::vector<AvatarOrigin>{{"https", "cdn.velmora.test", 8443}, {"http", "127.0.0.1", 9000}}));
    settings.set(AVATAR_HOSTS_KEY, "");
    EXPECT_TRUE(allowedAvatarOrigins(settings).empty());
}

} // namespace
} // namespace velmora
