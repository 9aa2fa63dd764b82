// Avatar picture requests: the address without its query, at the seats' size.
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

} // namespace
} // namespace velmora
