// Reading the profile service's answer, and the rule that only a list with profiles
// replaces the one held: bodies that are not JSON, of another shape or with an empty
// list keep the previous profiles.
#include "profile/ProfileAnswer.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One odd entry does not spoil the list: the 42 is skipped and its neighbours stay in order. A
// score sent as text is converted, while 2.5, not being whole, becomes 0. A null or absent avatar
// address becomes empty text.
TEST(ProfileAnswerTest, ReadsTheProfilesInAnswerOrder) {
    const ProfileAnswer answer = parseProfileAnswer(R"({"Profiles":{"player":[
        {"name":"Asha","avatarUrl":"http://127.0.0.1:7080/avatars/a.png","score":1200},
        {"name":"Bela","score":"75"},
        42,
        {"name":"Caro","avatarUrl":null,"score":2.5,"extra":true}]}})");
    const auto* list = std::get_if<ProfileList>(&answer);
    ASSERT_TRUE(list);
    const std::vector<RemoteProfile> expected{
        {"Asha", "http://127.0.0.1:7080/avatars/a.png", 1200},
        {"Bela", "", 75},
        {"Caro", "", 0},
    };
    EXPECT_EQ(list->mProfiles, expected);
}

TEST(ProfileAnswerTest, AnUnusableAnswerKeepsThePreviousProfiles) {
    const char* bodies[] = {
        "",
        "<html>Service Unavailable</html>",
        R"({"Profiles":{"player":[)",
        R"({"Profiles":{"player":[]}})",
        R"({"Profiles":{"player":[1, "two", null]}})",
        R"({"Profiles":{"player":{"name":"Asha"}}})",
        R"({"Profiles":[]})",
        R"({"error":"unknown command"})",
        R"([{"name":"Asha"}])",
    };
    // Two entries that appear in no body, so a partial replacement would show in the comparison.
    const std::vector<RemoteProfile> previous{{"Monica", "", 10}, {"Josh", "", 20}};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const ProfileAnswer answer = parseProfileAnswer(body);
        ASSERT_TRUE(std::holds_alternative<ProfileFailure>(answer));
        EXPECT_FALSE(std::get<ProfileFailure>(answer).mReason.empty());
        // A fresh copy for each body, so a change made by one cannot carry over into the next
        // check.
        std::vector<RemoteProfile> held = previous;
        EXPECT_FALSE(applyProfileAnswer(held, answer));
        EXPECT_EQ(held, previous);
    }
    // The counterpart: a single usable profile replaces both held ones instead of being added to
    // them, and its missing score reads as 0.
    std::vector<RemoteProfile> held = previous;
    EXPECT_TRUE(applyProfileAnswer(held, parseProfileAnswer(R"({"Profiles":{"player":[{"name":"Asha"}]}})")));
    EXPECT_EQ(held, (std::vector<RemoteProfile>{{"Asha", "", 0}}));
}

} // namespace
} // namespace velmora
