// The sprite and clip libraries: what they refuse, and how revisions tell versions apart.
#include "engine/AudioClipLibrary.h"
#include "engine/SpriteLibrary.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

// Exercises the sprite and clip stores through what add returns: a value that tests true is a
// refusal, one that tests false means the entry was stored. The tests then look the name up again
// through find, contains, size and revision. Each test builds its own library, so sizes and
// revisions start from nothing. A revision of 0 stands for a name that is not held.
TEST(SpriteLibraryTest, RefusesSpritesThatDoNotHoldTogether) {
    SpriteLibrary library;
    Sprite shortPixels = Sprite::filled(4, 4, 1, 2, 3);
    // Four bytes a pixel make 4 x 4 x 4 = 64; with one gone, 63 no longer match the stated size.
    shortPixels.mPixels.pop_back();
    Sprite wideBorder = Sprite::filled(10, 10, 1, 2, 3);
    // The first and third borders lie on the same axis: 6 + 5 = 11 is more than the 10 pixels
    // there, though each would fit alone.
    wideBorder.mBorder = {6, 0, 5, 0};
    Sprite negativeBorder = Sprite::filled(10, 10, 1, 2, 3);
    negativeBorder.mBorder = {0, -1, 0, 0};
    EXPECT_TRUE(library.add("", Sprite::filled(1, 1, 0, 0, 0)));
    EXPECT_TRUE(library.add("empty", Sprite{}));
    EXPECT_TRUE(library.add("short", shortPixels));
    EXPECT_TRUE(library.add("wide border", wideBorder));
    EXPECT_TRUE(library.add("negative border", negativeBorder));
    EXPECT_EQ(library.size(), 0u);

    Sprite fitting = Sprite::filled(10, 10, 1, 2, 3);
    // The limit itself is allowed: 5 + 5 = 10 uses up the whole sprite and leaves no middle.
    fitting.mBorder = {5, 5, 5, 5};
    EXPECT_FALSE(library.add("fitting", fitting));
    ASSERT_TRUE(library.contains("fitting"));
    EXPECT_EQ(library.find("fitting")->mBorder, fitting.mBorder);
}

TEST(SpriteLibraryTest, RevisionsChangeWithEveryReplacement) {
    SpriteLibrary library;
    EXPECT_EQ(library.revision("card"), 0u);
    ASSERT_FALSE(library.add("card", Sprite::filled(2, 2, 255, 0, 0)));
    ASSERT_FALSE(library.add("back", Sprite::filled(2, 2, 0, 0, 255)));
    const auto first = library.revision("card");
    EXPECT_NE(first, 0u);
    EXPECT_NE(library.revision("back"), first);
    ASSERT_FALSE(library.add("card", Sprite::filled(2, 2, 0, 255, 0)));
    EXPECT_NE(library.revision("card"), first);
    // Byte 1 is the first pixel's green, which was 0 in the red version, so 255 proves the new
    // pixels are held.
    EXPECT_EQ(library.find("card")->mPixels[1], 255);
    EXPECT_TRUE(library.remove("card"));
    EXPECT_FALSE(library.remove("card"));
    EXPECT_EQ(library.revision("card"), 0u);
    EXPECT_EQ(library.find("card"), nullptr);
}

TEST(SpriteLibraryTest, OpaqueOnlyWhenEveryPixelIs) {
    Sprite sprite = Sprite::filled(3, 3, 9, 9, 9);
    EXPECT_TRUE(sprite.isOpaque());
    // Byte 4 * 4 + 3 = 19 is the alpha of pixel 4, the middle one of nine; 254 is just one step
    // short of opaque.
    sprite.mPixels[4 * 4 + 3] = 254;
    EXPECT_FALSE(sprite.isOpaque());
}

TEST(AudioClipLibraryTest, RefusesClipsThatCannotBePlayed) {
    AudioClipLibrary library;
    const auto clip = [](int rate, int channels, std::size_t samples) {
        AudioClip made;
        made.mSampleRate = rate;
        made.mChannels = channels;
        made.mSamples.assign(samples, 0);
        return made;
    };
    EXPECT_TRUE(library.add("", clip(44100, 1, 10)));
    EXPECT_TRUE(library.add("slow", clip(100, 1, 10)));
    EXPECT_TRUE(library.add("surround", clip(44100, 6, 12)));
    // Eleven samples in two channels are five and a half frames, so the last frame lacks a
    // channel.
    EXPECT_TRUE(library.add("torn", clip(44100, 2, 11)));
    EXPECT_EQ(library.size(), 0u);
    EXPECT_FALSE(library.add("deal", clip(22050, 2, 22050)));
    ASSERT_NE(library.find("deal"), nullptr);
    // 22050 samples over 2 channels are 11025 frames, and at 22050 frames a second that is half a
    // second.
    EXPECT_DOUBLE_EQ(library.find("deal")->seconds(), 0.5);
    const auto revision = library.revision("deal");
    EXPECT_FALSE(library.add("deal", clip(22050, 1, 10)));
    EXPECT_NE(library.revision("deal"), revision);
}

} // namespace
} // namespace velmora::engine
