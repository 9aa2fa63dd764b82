// Fitting the reference space into windows of many shapes, and mapping points both ways.
#include "engine/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

struct FitCase {
    int mWidth;
    int mHeight;
    float mScale;
    float mLeft;
    float mTop;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.mWidth << "x" << c.mHeight;
}

class LetterboxFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFitTest, KeepsTheAspectCentresAndMapsBothWays) {
    const FitCase c = GetParam();
    const Letterbox box = Letterbox::fit(c.mWidth, c.mHeight);
    EXPECT_NEAR(box.mScale, c.mScale, 1e-4f);
    EXPECT_NEAR(box.mLeft, c.mLeft, 1e-2f);
    EXPECT_NEAR(box.mTop, c.mTop, 1e-2f);

    // The reference corners land on the picture's corners, the centre on the centre.
    const Vector2 topLeft = box.toWindow({-960, 540});
    EXPECT_NEAR(topLeft.x, c.mLeft, 1e-2f);
    EXPECT_NEAR(topLeft.y, c.mTop, 1e-2f);
    const Vector2 bottomRight = box.toWindow({960, -540});
    EXPECT_NEAR(bottomRight.x, c.mWidth - c.mLeft, 1e-2f);
    EXPECT_NEAR(bottomRight.y, c.mHeight - c.mTop, 1e-2f);
    const Vector2 middle = box.toReference({c.mWidth / 2.0f, c.mHeight / 2.0f});
    EXPECT_NEAR(middle.x, 0.0f, 1e-2f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-2f);

    // Window points map to reference points and back, in the bars too.
    for (const Vector2 point : {Vector2{0, 0}, Vector2{13.5f, 700}, Vector2{c.mWidth - 1.0f, 2},
                                Vector2{c.mWidth / 3.0f, c.mHeight * 0.9f}}) {
        const Vector2 back = box.toWindow(box.toReference(point));
        EXPECT_NEAR(back.x, point.x, 1e-2f);
        EXPECT_NEAR(back.y, point.y, 1e-2f);
    }
    // Up in the window is up in the reference space.
    EXPECT_GT(box.toReference({10, 10}).y, box.toReference({10, 20}).y);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LetterboxFitTest,
    ::testing::Values(FitCase{1920, 1080, 1.0f, 0, 0},          // the reference itself
                      FitCase{1280, 720, 2.0f / 3.0f, 0, 0},     // the first window
                      FitCase{3840, 2160, 2.0f, 0, 0},           // 4K
                      FitCase{1000, 1000, 1000.0f / 1920, 0, 218.75f}, // square: bars above, below
                      FitCase{2560, 1080, 1.0f, 320, 0},         // wide: bars left and right
                      FitCase{1440, 1080, 0.75f, 0, 135},        // 4:3
                      FitCase{1280, 800, 2.0f / 3.0f, 0, 40},    // 16:10
                      FitCase{1080, 2340, 0.5625f, 0, 866.25f},  // a phone held upright
                      FitCase{1, 1, 1.0f / 1920, 0, 0.21875f}));

TEST(LetterboxTest, AnEmptyWindowDrawsNothingAndMapsToTheCentre) {
    const Letterbox box = Letterbox::fit(0, 0);
    EXPECT_EQ(box.mScale, 0.0f);
    EXPECT_EQ(box.toReference({100, 100}), (Vector2{0, 0}));
    EXPECT_EQ(Letterbox::fit(-5, 300).mScale, 0.0f);
}

TEST(LetterboxTest, OtherReferenceSizesFitTheSameWay) {
    const Letterbox box = Letterbox::fit(1280, 720, {1280, 1024});
    EXPECT_NEAR(box.mScale, 720.0f / 1024.0f, 1e-5f);
    EXPECT_NEAR(box.mLeft, (1280 - 1280 * 720.0f / 1024.0f) / 2, 1e-2f);
    const Vector2 corner = box.toReference({box.mLeft, 0});
    EXPECT_NEAR(corner.x, -640, 1e-2f);
    EXPECT_NEAR(corner.y, 512, 1e-2f);
}

} // namespace
} // namespace velmora::engine
