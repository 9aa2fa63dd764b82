// Names are shortened by characters wherever they are shown: the same cut for every
// alphabet, never inside a character.
#include "core/ShortName.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ShortNameTest, LongNamesAreCutToFourteenCharactersAndDots) {
    struct Case {
        const char* name;
        const char* shown;
    };
    for (const Case& c : {
             Case{"Lily", "Lily"},
             Case{"Fifteen chars!!", "Fifteen chars!!"},           // 15: kept
             Case{"Sixteen chars!!!", "Sixteen chars!..."},        // 16: cut
             Case{"Twenty characters ab", "Twenty charact..."},    // 20
             Case{"Zoë Zoë Zoë Zoë Zoë", "Zoë Zoë Zoë Zo..."},       // cut by characters
             Case{"ééééééééééééééé", "ééééééééééééééé"},               // 15 two-byte letters
             Case{"aéééééééééé", "aéééééééééé"},                  // 11 characters in 21 bytes
             Case{"aéééééééééééééééééééé", "aééééééééééééé..."},
             Case{"", ""},
         }) {
        EXPECT_EQ(shortenName(c.name), c.shown) << c.name;
    }
}

} // namespace
} // namespace velmora
