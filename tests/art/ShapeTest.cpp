// The raster toolkit: distances, anti-aliased coverage, blending, gradients, clipping and
// the conversion to sprites.
#include "scenes/art/Canvas.h"
#include "scenes/art/Noise.h"
#include "scenes/art/Path.h"

#include <gtest/gtest.h>

namespace velmora::scenes::art {
namespace {

TEST(Shape, DistancesAreSignedAndNearTheTrueDistanceAtTheEdge) {
    // Each case needs a point strictly inside, where the distance is negative, and one outside
    // with its distance worked out by hand.
    struct Case {
        const char* mName;
        Shape mShape;
        Point mInside;
        Point mOutside;
        float mOutsideDistance;
    };
    // How some distances come about: the capsule's last argument is its full width, so 4 reaches 2
    // from the axis and (5, 6) is 6 - 2 = 4 away. The outline of width 2 on radius 6 covers radii
    // 5 to 7, leaving the centre 5 away. Scaling by 4 about the origin moves the centre from (1,
    // 1) to (4, 4) and makes the radius 4, so (4, 12) is 8 - 4 = 4 away. Mirroring at x = 5 takes
    // x = 2 to 8, and 6 - 1 = 5.
    const Case cases[] = {
        {"circle", Shape::circle({10.0f, 10.0f}, 5.0f), {10.0f, 10.0f}, {20.0f, 10.0f}, 5.0f},
        {"ellipse", Shape::ellipse({10.0f, 10.0f}, 8.0f, 4.0f), {16.0f, 10.0f}, {10.0f, 16.0f}, 2.0f},
        {"rounded box", Shape::roundedBox({0.0f, 0.0f, 20.0f, 10.0f}, 3.0f), {10.0f, 5.0f}, {25.0f, 5.0f}, 5.0f},
        {"triangle", Shape::polygon({{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}}), {2.0f, 2.0f}, {-3.0f, 5.0f}, 3.0f},
        {"capsule", Shape::capsule({0.0f, 0.0f}, {10.0f, 0.0f}, 4.0f), {5.0f, 1.0f}, {5.0f, 6.0f}, 4.0f},
        {"union", Shape::circle({0.0f, 0.0f}, 2.0f) | Shape::circle({10.0f, 0.0f}, 2.0f), {10.0f, 0.0f}, {5.0f, 0.0f}, 3.0f},
        {"difference", Shape::circle({0.0f, 0.0f}, 6.0f) - Shape::circle({0.0f, 0.0f}, 3.0f), {4.5f, 0.0f}, {1.0f, 0.0f}, 2.0f},
        {"outline", Shape::circle({0.0f, 0.0f}, 6.0f).outline(2.0f), {6.0f, 0.0f}, {0.0f, 0.0f}, 5.0f},
        {"moved", Shape::circle({0.0f, 0.0f}, 2.0f).moved({10.0f, 0.0f}), {10.0f, 0.0f}, {0.0f, 0.0f}, 8.0f},
        {"scaled", Shape::circle({1.0f, 1.0f}, 1.0f).scaled(4.0f, {0.0f, 0.0f}), {4.0f, 4.0f}, {4.0f, 12.0f}, 4.0f},
        {"mirrored", Shape::circle({2.0f, 0.0f}, 1.0f).mirroredX(5.0f), {8.0f, 0.0f}, {2.0f, 0.0f}, 5.0f},
    };
    for (const Case& test : cases) {
        EXPECT_LT(test.mShape.distance(test.mInside), 0.0f) << test.mName;
        EXPECT_NEAR(test.mShape.distance(test.mOutside), test.mOutsideDistance, 0.05f) << test.mName;
        const Box bounds = test.mShape.bounds();
        // A loose check: the bounds must at least hold the inside point, so a transform that moves
        // the shape but not its box fails.
        EXPECT_TRUE(test.mInside.x >= bounds.left && test.mInside.x <= bounds.right && test.mInside.y >= bounds.top &&
                    test.mInside.y <= bounds.bottom)
            << test.mName;
    }
}

TEST(Shape, ConcavePolygonsKnowTheirNotch) {
    // A "U": the notch in the middle is outside.
    const Shape cup = Shape::polygon({{0.0f, 0.0f}, {3.0f, 0.0f}, {3.0f, 7.0f}, {7.0f, 7.0f}, {7.0f, 0.0f},
                                      {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}});
    // The notch spans x 3 to 7 and y 0 to 7. (5, 3) lies in it, (1.5, 3) in the left arm and (5,
    // 8.5) in the base, so a polygon treated as its convex hull would fail the first check.
    EXPECT_GT(cup.distance({5.0f, 3.0f}), 0.0f);
    EXPECT_LT(cup.distance({1.5f, 3.0f}), 0.0f);
    EXPECT_LT(cup.distance({5.0f, 8.5f}), 0.0f);
}

TEST(Path, CurvesEndWhereTheyAreAimedAndStayInsideTheirControlPolygon) {
    Path path({0.0f, 0.0f});
    path.quadTo({10.0f, 20.0f}, {20.0f, 0.0f}).cubicTo({20.0f, -10.0f}, {0.0f, -10.0f}, {0.0f, 0.0f});
    // Exact equality: the last point must be the given end point itself, not one that is off by
    // rounding.
    EXPECT_EQ(path.points().back(), (Point{0.0f, 0.0f}));
    // The two curves have three end points between them, so more than 10 points shows that they
    // were broken into short lines.
    EXPECT_GT(path.points().size(), 10u);
    // A Bézier curve lies within the hull of its control points, whose y runs from -10 to 20 here.
    for (const Point& point : path.points()) {
        EXPECT_GE(point.y, -10.0f);
        EXPECT_LE(point.y, 20.0f);
    }
}

TEST(Canvas, FillsWithAntiAliasedEdges) {
    Canvas canvas(20, 20);
    canvas.fill(Shape::circle({10.0f, 10.0f}, 5.5f), Rgba::bytes(255, 0, 0));
    EXPECT_FLOAT_EQ(canvas.pixel(10, 10).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixel(10, 10).r, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixel(0, 0).a, 0.0f);
    // A pixel the edge cuts through is partly covered.
    const float edge = canvas.pixel(15, 10).a;
    EXPECT_GT(edge, 0.1f);
    EXPECT_LT(edge, 0.9f);
}

TEST(Canvas, BlendsOverWhatIsThere) {
    Canvas canvas(4, 4);
    // Reaches one unit past the canvas on each side, so no pixel is touched by the soft edge and
    // the results below come from blending alone.
    const Shape everything = Shape::roundedBox({-1.0f, -1.0f, 5.0f, 5.0f}, 0.0f);
    canvas.fill(everything, Rgba::bytes(0, 0, 255));
    canvas.fill(everything, Rgba::bytes(255, 0, 0, 0.5f));
    const Rgba mixed = canvas.pixel(1, 1);
    // Half-opaque red over solid blue gives 0.5 * 1 + 0.5 * 0 for red and the same for blue, while
    // the opacity stays full.
    EXPECT_NEAR(mixed.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mixed.b, 0.5f, 1e-4f);
    EXPECT_NEAR(mixed.a, 1.0f, 1e-4f);
    // Translucent over nothing keeps its own colour and opacity.
    Canvas empty(4, 4);
    // The last argument scales the paint's own opacity: 0.5 * 0.5 = 0.25. Red stays at 1 because
    // colour is kept separate from alpha and is not multiplied by it.
    empty.fill(everything, Rgba::bytes(255, 0, 0, 0.5f), 0.5f);
    EXPECT_NEAR(empty.pixel(1, 1).r, 1.0f, 1e-4f);
    EXPECT_NEAR(empty.pixel(1, 1).a, 0.25f, 1e-4f);
}

TEST(Canvas, GradientsRunFromTheirFirstToTheirLastColour) {
    Canvas canvas(100, 10);
    const Shape everything = Shape::roundedBox({-1.0f, -1.0f, 101.0f, 11.0f}, 0.0f);
    canvas.fill(everything, Paint::linear({0.0f, 0.0f}, {100.0f, 0.0f}, BLACK, WHITE));
    // Colours are taken at pixel centres: pixel 0 lies at 0.5 / 100 = 0.005 along the gradient, 49
    // at 0.495 and 99 at 0.995, so neither end is quite black or white.
    EXPECT_NEAR(canvas.pixel(0, 5).r, 0.005f, 0.01f);
    EXPECT_NEAR(canvas.pixel(49, 5).r, 0.495f, 0.01f);
    EXPECT_NEAR(canvas.pixel(99, 5).r, 0.995f, 0.01f);
    Canvas radial(20, 20);
    radial.fill(Shape::roundedBox({-1.0f, -1.0f, 21.0f, 21.0f}, 0.0f), Paint::radial({10.0f, 10.0f}, 10.0f, WHITE, BLACK));
    // The centre of pixel (10, 10) is about 0.7 from the middle, so it is some 0.93 white. Pixel
    // (0, 0) is about 13.4 away, beyond the radius of 10, and keeps the last colour.
    EXPECT_GT(radial.pixel(10, 10).r, 0.9f);
    EXPECT_LT(radial.pixel(0, 0).r, 0.05f);
    // Conic: a quarter turn clockwise from the right is straight down.
    const Paint conic = Paint::conic({0.0f, 0.0f}, 0.0f, {{0.0f, BLACK}, {1.0f, WHITE}});
    EXPECT_NEAR(conic.at({0.0f, 10.0f}).r, 0.25f, 1e-3f);
}

TEST(Canvas, CompositesALayerOnlyInsideTheClip) {
    Canvas canvas(10, 10);
    Canvas layer(10, 10);
    // The layer is solid all over, so an empty pixel after compositing can come only from the
    // clip.
    layer.fill(Shape::roundedBox({-1.0f, -1.0f, 11.0f, 11.0f}, 0.0f), WHITE);
    canvas.composite(layer, Shape::roundedBox({0.0f, 0.0f, 5.0f, 10.0f}, 0.0f));
    // Both pixels lie well away from the clip's edge at x = 5, where coverage is partial, so exact
    // values can be expected.
    EXPECT_FLOAT_EQ(canvas.pixel(2, 5).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixel(8, 5).a, 0.0f);
}

TEST(Canvas, BecomesASpriteWithStraightAlphaAndItsBorder) {
    Canvas canvas(3, 2);
    canvas.blend(0, 0, Rgba::bytes(200, 100, 50, 0.5f), 1.0f);
    canvas.blend(-1, 0, WHITE, 1.0f); // outside: ignored
    const engine::Sprite sprite = canvas.toSprite({1, 0, 1, 0});
    EXPECT_EQ(sprite.mWidth, 3);
    EXPECT_EQ(sprite.mHeight, 2);
    // 3 * 2 pixels of 4 bytes. Fatal on a mismatch, because the lines below index into the bytes.
    ASSERT_EQ(sprite.mPixels.size(), 24u);
    EXPECT_EQ(sprite.mPixels[0], 200);
    EXPECT_EQ(sprite.mPixels[1], 100);
    EXPECT_EQ(sprite.mPixels[2], 50);
    // 0.5 * 255 = 127.5 is rounded up to 128. The colour bytes above stay 200, 100 and 50; with
    // premultiplied alpha they would be about half that.
    EXPECT_EQ(sprite.mPixels[3], 128);
    // Byte 7 is the alpha of pixel (1, 0), which was not painted.
    EXPECT_EQ(sprite.mPixels[7], 0);
    EXPECT_EQ(sprite.mBorder, (engine::SliceBorder{1, 0, 1, 0}));
}

TEST(Noise, IsTheSameForTheSameSeedAndStaysInRange) {
    const Noise noise(3);
    const Noise again(3);
    const Noise other(4);
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        const float value = noise.grain(i, i * 7);
        // Floats are compared exactly, since the same seed and position must repeat the same
        // calculation.
        EXPECT_EQ(value, again.grain(i, i * 7));
        EXPECT_GE(value, 0.0f);
        // Grain stays below 1, whereas smooth noise may reach it.
        EXPECT_LT(value, 1.0f);
        differing += value != other.grain(i, i * 7) ? 1 : 0;
        const float smooth = noise.smooth(static_cast<float>(i) * 3.7f, 11.0f, 16.0f);
        EXPECT_GE(smooth, 0.0f);
        EXPECT_LE(smooth, 1.0f);
    }
    // Not all 200 have to differ: two seeds may give the same value at a few positions by chance.
    EXPECT_GT(differing, 190);
    // Smooth noise changes little between neighbouring pixels.
    EXPECT_NEAR(noise.smooth(100.0f, 50.0f, 96.0f), noise.smooth(101.0f, 50.0f, 96.0f), 0.05f);
}

} // namespace
} // namespace velmora::scenes::art
