// Only web addresses leave the game for the system browser.
#include "engine/WebLinks.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

TEST(WebLinksTest, OnlyHttpAndHttpsAddressesWithAHostAreHandedOn) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://velmora.example/invite", true},
        {"http://127.0.0.1:7080/ads", true},
        {"HTTPS://VELMORA.EXAMPLE/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"velmora://table/1234", false},
        {"ftp://velmora.example/", false},
        {"https://", false},
        {"http:///nohost", false},
        {"https://velmora.example/a b", false},
        {"https://velmora.example/\n--flag", false},
        {"", false},
    };
    WebLinks links;
    int opened = 0;
    // Stands in for the platform's browser: it counts the calls and reports success, so nothing is
    // really opened.
    links.mOpen = [&opened](const std::string&) {
        ++opened;
        return true;
    };
    int accepted = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.address);
        EXPECT_EQ(isWebAddress(entry.address), entry.accepted);
        EXPECT_EQ(links.open(entry.address), entry.accepted);
        accepted += entry.accepted ? 1 : 0;
    }
    // Equal counts show that no refused address reached the opener, and the next check that none
    // was recorded.
    EXPECT_EQ(opened, accepted);
    EXPECT_EQ(links.mOpened.size(), static_cast<std::size_t>(accepted));
}

TEST(WebLinksTest, WithoutAPlatformOpenerAddressesAreRecorded) {
    // mOpen is left unset here, so open() still reports success and keeps the address in mOpened.
    WebLinks links;
    EXPECT_TRUE(links.open("https://velmora.example/friends"));
    EXPECT_EQ(links.mOpened, std::vector<std::string>{"https://velmora.example/friends"});

    links.mOpen = [](const std::string&) { return false; }; // the platform could not open it
    EXPECT_FALSE(links.open("https://velmora.example/other"));
}

} // namespace
} // namespace velmora::engine
