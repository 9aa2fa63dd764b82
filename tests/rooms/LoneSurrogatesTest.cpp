// Unpaired surrogate escapes are read as the replacement character; pairs, escaped
// backslashes and text outside strings are left as they are.
#include "rooms/protocol/LoneSurrogates.h"

#include <gtest/gtest.h>

namespace velmora::rooms {
namespace {

// Feeds a table of JSON texts to replaceLoneSurrogates and compares each result with the expected
// text. Where nothing needs mending, the function must return an empty optional, not an unchanged
// copy.
TEST(LoneSurrogatesTest, OnlyUnpairedHalvesAreReplaced) {
    struct Case {
        const char* what;
        const char* text;
        const char* mended; // nullptr: left alone
    };
    const Case cases[] = {
        {"a high half alone", R"({"t":"\ud800"})", R"({"t":"\ufffd"})"},
        {"a low half alone", R"({"t":"a\uDC00b"})", R"({"t":"a\ufffdb"})"},
        {"a high half before a letter", R"({"t":"\ud800x"})", R"({"t":"\ufffdx"})"},
        {"two high halves", R"({"t":"\ud800\ud801\udc00"})", R"({"t":"\ufffd\ud801\udc00"})"},
        {"a whole pair", R"({"t":"\ud83d\ude00"})", nullptr},
        {"an escaped backslash before u", R"({"t":"\\ud800"})", nullptr},
        {"a quote escaped inside the string", R"({"t":"\"\ud800"})", R"({"t":"\"\ufffd"})"},
        {"an ordinary escape", R"({"t":"\u00e9"})", nullptr},
        {"a half cut off at the end", R"({"t":"\ud8)", nullptr},
        {"no strings at all", "[1,2]", nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        auto mended = replaceLoneSurrogates(item.text);
        if (item.mended == nullptr) {
            // The streamed *mended is evaluated only on failure, which is when the optional holds
            // a value.
            EXPECT_FALSE(mended) << *mended;
        } else {
            ASSERT_TRUE(mended);
            EXPECT_EQ(*mended, item.mended);
        }
    }
}

} // namespace
} // namespace velmora::rooms
