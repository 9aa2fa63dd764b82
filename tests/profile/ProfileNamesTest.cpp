// The built-in name table and the draws made from it: its order (draws go by position),
// the picture of a name, built-in profiles that never repeat and never take entry 0.
#include "profile/ProfileNames.h"

#include "profile/Constants.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

// Seeded draws pick by position, so moving an entry would change what they give even if no name
// changed.
TEST(ProfileNamesTest, TheTableKeepsItsOrderAndPictures) {
    const auto& table = Constants::NAME_TO_PICID_MAP;
    ASSERT_EQ(table.size(), 22u);
    const std::pair<std::size_t, NameToPicture> spots[] = {
        {0, {"Grace", 0}}, {2, {"Monica", 2}}, {8, {"Fathima", 1}}, {11, {"Gerald", 3}},
        {16, {"Josh", 3}}, {20, {"Jhonson", 5}}, {21, {"John", 4}},
    };
    for (const auto& [position, entry] : spots) {
        EXPECT_EQ(table[position].mName, entry.mName) << position;
        EXPECT_EQ(table[position].mPicture, entry.mPicture) << position;
    }
    // Women wear pictures 0 to 2 and come first; men wear 3 to 5.
    for (std::size_t position = 0; position < table.size(); ++position) {
        EXPECT_EQ(table[position].mPicture >= 3, position >= 11) << table[position].mName;
    }
    EXPECT_EQ(pictureForName("Monica"), 2);
    EXPECT_EQ(pictureForName("Josh"), 3);
    // Names match exactly, case included.
    EXPECT_EQ(pictureForName("monica"), std::nullopt);
    EXPECT_EQ(pictureForName("Priya"), std::nullopt);
    EXPECT_EQ(MAX_PICTURE_ID, 5);
}

TEST(ProfileNamesTest, BuiltInProfilesAreDistinctAndNeverTheFirstEntry) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random random(seed);
        // Carried through both draws: it holds what is already taken, which is how the second
        // batch of 2 avoids the first batch of 3. A new list for each call would allow repeats.
        std::vector<int> randomIds;
        const auto first = drawBuiltInProfiles(random, 3, randomIds);
        const auto more = drawBuiltInProfiles(random, 2, randomIds);
        ASSERT_EQ(first.size(), 3u);
        ASSERT_EQ(more.size(), 2u);
        std::set<std::string> names;
        for (const auto* batch : {&first, &more}) {
            for (const BuiltInProfile& profile : *batch) {
                EXPECT_NE(profile.mName, "Grace");
                EXPECT_EQ(pictureForName(profile.mName), profile.mProfPicId);
                names.insert(profile.mName);
            }
        }
        EXPECT_EQ(names.size(), 5u) << "seed " << seed;
        EXPECT_EQ(randomIds.size(), 5u);
    }
}

// Asking for more than there is gives what is left: 22 entries less entry 0 make 21. After that
// the list of taken entries is full and a further draw is empty.
TEST(ProfileNamesTest, DrawsStopWhenEveryNameIsTaken) {
    engine::Random random(3);
    std::vector<int> randomIds;
    EXPECT_EQ(drawBuiltInProfiles(random, 30, randomIds).size(), 21u);
    EXPECT_TRUE(drawBuiltInProfiles(random, 1, randomIds).empty());
}

TEST(ProfileNamesTest, ARandomNameOfAPictureWearsThatPicture) {
    engine::Random random(11);
    std::set<std::string> maleFive;
    for (int draw = 0; draw < 200; ++draw) {
        // The remainder walks through pictures 0 to 5 in turn, so each is asked for at least 33
        // times in 200 draws.
        const int picture = draw % 6;
        EXPECT_EQ(pictureForName(randomNameForPicture(random, picture)), picture);
        maleFive.insert(randomNameForPicture(random, 9)); // capped at 5
    }
    // Equality over 200 draws shows both that no other name turns up and that each of the four
    // wearing picture 5 can be drawn.
    EXPECT_EQ(maleFive, (std::set<std::string>{"Kevin", "Chris", "Mark", "Jhonson"}));
    for (int draw = 0; draw < 50; ++draw) {
        const int picture = randomPictureId(random);
        EXPECT_GE(picture, 1);
        EXPECT_LE(picture, 5);
    }
}

// Offline the id is the index and has to lie below the picture count: with 6 pictures, 4 is kept
// while 6 and -1 give none. In the other modes a known name decides and the id is ignored.
TEST(ProfileNamesTest, ASeatsPictureComesFromItsIdOfflineAndFromItsNameOnline) {
    engine::Random random(5);
    EXPECT_EQ(seatPictureIndex(GameMode::OFFLINE, "Monica", 4, 6, random), 4);
    EXPECT_EQ(seatPictureIndex(GameMode::OFFLINE, "Monica", 6, 6, random), std::nullopt);
    EXPECT_EQ(seatPictureIndex(GameMode::OFFLINE, "Monica", -1, 6, random), std::nullopt);
    for (GameMode mode : {GameMode::MULTIPLAYER, GameMode::FAKE_MULTIPLAYER, GameMode::PRIVATE_TABLE}) {
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(seatPictureIndex(mode, "Monica", 0, 6, random), 2);
            EXPECT_EQ(seatPictureIndex(mode, "Josh", 5, 6, random), 3);
        }
    }
    // A name outside the table gets a random picture from the whole range, 0 included, whatever id
    // is passed. With no pictures to choose from there is no index.
    std::set<int> others;
    for (int round = 0; round < 200; ++round) {
        const auto picture = seatPictureIndex(GameMode::FAKE_MULTIPLAYER, "Priya", 1, 6, random);
        ASSERT_TRUE(picture);
        others.insert(*picture);
    }
    EXPECT_EQ(others, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(seatPictureIndex(GameMode::MULTIPLAYER, "Priya", 1, 0, random), std::nullopt);
}

} // namespace
} // namespace velmora
