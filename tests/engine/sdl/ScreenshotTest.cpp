// Pictures to and from files: a drawn scene saved as a PNG and read back, the app-level
// screenshot, and decoding downloaded picture bytes into sprites.
#include "SdlTestSupport.h"
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"

namespace velmora::engine::testing {
namespace {

using ScreenshotTest = DrawingTest;

// Draws simple rectangles, writes them out as PNG files and reads the files back to compare sizes
// and pixels. Two ways lead to a file: savePng on the canvas that draw has filled, and
// saveScreenshot, which takes the app and a size of its own. As with the libraries, both return
// something that tests true on failure. File bytes are also decoded straight into a sprite, as for
// a downloaded picture.
TEST_P(ScreenshotTest, APngIsWrittenAndReadBack) {
    velmora::testing::TemporaryFolder folder;
    rectangle("red", {-400, 0}, {200, 200}, kRed);
    rectangle("half blue", {400, 0}, {200, 200}, {0, 0, 255, 128});
    draw();
    const auto file = folder.path() / "shots" / "frame.png";
    ASSERT_FALSE(mCanvas->savePng(file));

    std::string error;
    SurfacePointer read = loadPicture(file, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->w, kWidth);
    ASSERT_EQ(read->h, kHeight);
    for (const Vector2 point : {Vector2{-400, 0}, Vector2{400, 0}, Vector2{0, 0}}) {
        // The points are in reference units and must become window pixels first. The last of them
        // lies between the two rectangles and so checks the background.
        const Vector2 window = Letterbox::fit(kWidth, kHeight).toWindow(point);
        const auto x = static_cast<int>(window.x);
        const auto y = static_cast<int>(window.y);
        // The pitch counts bytes, and dividing by 4 turns it into whole 32-bit pixels. The rows
        // must be stepped by pitch and not by width, as a surface may pad them.
        const Uint32 value = static_cast<const Uint32*>(read->pixels)[y * read->pitch / 4 + x];
        Pixel pixel;
        SDL_GetRGBA(value, read->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
        EXPECT_EQ(pixel, mCanvas->pixel(x, y));
    }
}

TEST_P(ScreenshotTest, SavingToAPlaceThatCannotBeWrittenIsAnError) {
    velmora::testing::TemporaryFolder folder;
    // A plain file stands where the picture's folder would have to be, so the path below it cannot
    // be created.
    ASSERT_FALSE(writeFileAtomically(folder.path() / "file", "x"));
    draw();
    const auto problem = mCanvas->savePng(folder.path() / "file" / "frame.png");
    ASSERT_TRUE(problem);
    // The message must name the file that failed.
    EXPECT_NE(problem->find("frame.png"), std::string::npos);
}

TEST_P(ScreenshotTest, TheAppsSceneIsSavedAtTheSizeAsked) {
    velmora::testing::TemporaryFolder folder;
    rectangle("green", {0, 0}, {1920, 1080}, kGreen);
    const auto file = folder.path() / "shot.png";
    ASSERT_FALSE(saveScreenshot(mApp, file, 320, 180));
    SurfacePointer read = loadPicture(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->w, 320);
    EXPECT_EQ(read->h, 180);
    EXPECT_TRUE(saveScreenshot(mApp, file, 0, 180)); // no picture of that size
}

TEST_P(ScreenshotTest, DownloadedPicturesBecomeSprites) {
    velmora::testing::TemporaryFolder folder;
    rectangle("blue", {0, 0}, {1920, 1080}, kBlue);
    const auto file = folder.path() / "avatar.png";
    // 16 by 9 has the shape of the reference space, so the blue rectangle fills the picture
    // without bars and the first pixel is blue.
    ASSERT_FALSE(saveScreenshot(mApp, file, 16, 9));
    const auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes);
    std::string error;
    const auto sprite = decodePicture(*bytes, &error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->mWidth, 16);
    EXPECT_EQ(sprite->mHeight, 9);
    // Checking both red and blue catches swapped channels: in BGRA order these two bytes would be
    // 255 and 0.
    EXPECT_EQ(sprite->mPixels[0], 0);   // R
    EXPECT_EQ(sprite->mPixels[2], 255); // B
    EXPECT_FALSE(sprites().add("avatar", *sprite));

    EXPECT_FALSE(decodePicture("", &error));
    EXPECT_FALSE(decodePicture("<html>not a picture</html>", &error));
    EXPECT_FALSE(error.empty());
}

// TEST_P bodies run only once their suite is instantiated with parameters.
VELMORA_FOR_BOTH_PAINTERS(ScreenshotTest);

} // namespace
} // namespace velmora::engine::testing
