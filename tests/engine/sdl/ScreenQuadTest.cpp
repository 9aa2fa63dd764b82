// The drawing walk's placements against the scene objects' own world transform, and the
// outline of radial fills.
#include "engine/App.h"
#include "engine/sdl/ScreenQuad.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

// Compares the drawing code's geometry with independent answers. A chain of nested objects is
// walked from the root with WorldPlacement::below, and each step must match the world position,
// scale and angles the object itself reports. Flat rectangles are then turned, projected through a
// letterbox and reduced to a box with an angle. Last, the outline of a radial fill is checked
// point by point.
TEST(ScreenQuadTest, PlacementsAgreeWithTheObjectsWorldTransform) {
    App app("placements");
    SceneObject& seat = app.createObject("seat");
    seat.setLocalPosition({300, -200, 0});
    seat.setLocalEulerAngles({0, 0, 90});
    seat.setLocalScale({0.5f, 0.5f, 1});
    SceneObject& hand = seat.createChild("hand");
    hand.setLocalPosition({100, 40, 0});
    hand.setLocalEulerAngles({0, 30, -20});
    hand.setLocalScale({1.5f, 2, 1});
    SceneObject& card = hand.createChild("card");
    card.setLocalPosition({-60, 25, 0});
    card.setLocalEulerAngles({10, 0, 45});

    WorldPlacement placement;
    for (const SceneObject* object : {&seat, &hand, &card}) {
        // Each placement is built on the parent's, so the objects must come in order from parent
        // to child. For the hand, (100, 40) is halved to (50, 20), turned by 90 degrees to (-20,
        // 50) and added to the seat, giving (280, -150).
        placement = placement.below(*object);
        const Vector3 position = object->position();
        EXPECT_NEAR(placement.mPosition.x, position.x, 1e-3f) << object->name();
        EXPECT_NEAR(placement.mPosition.y, position.y, 1e-3f) << object->name();
        const Vector3 scale = object->lossyScale();
        EXPECT_NEAR(placement.mScale.x, scale.x, 1e-5f);
        EXPECT_NEAR(placement.mScale.y, scale.y, 1e-5f);
        const Vector3 turn = placement.mRotation.toEuler();
        const Vector3 expected = object->eulerAngles();
        EXPECT_NEAR(turn.x, expected.x, 1e-2f);
        EXPECT_NEAR(turn.y, expected.y, 1e-2f);
        EXPECT_NEAR(turn.z, expected.z, 1e-2f);
    }
}

TEST(ScreenQuadTest, TurnedBoxesFollowTheRectanglesTop) {
    const Letterbox box = Letterbox::fit(1920, 1080);
    struct Case {
        Vector3 mEuler;
        float mWidth, mHeight, mAngle;
    };
    // The window has the reference size, so units equal pixels. A turn about y by 60 degrees
    // leaves 300 * cos 60 = 150 of the width, and one about x leaves 50 of the height. Angles
    // change sign because y runs down in the window and up in the reference space.
    const Case cases[] = {
        {{0, 0, 0}, 300, 100, 0},
        {{0, 0, 90}, 300, 100, -90}, // counter-clockwise on screen
        {{0, 0, -30}, 300, 100, 30},
        {{0, 60, 0}, 150, 100, 0},
        {{0, 120, 0}, 150, 100, 0}, // turned past edge-on: squeezed, never upside down
        {{60, 0, 0}, 300, 50, 0},
    };
    for (const Case& c : cases) {
        WorldPlacement placement;
        // This placement is filled in by hand and not through below, so the flag is set together
        // with the rotation.
        placement.mRotated = true;
        placement.mRotation = Rotation::fromEuler(c.mEuler);
        const TurnedBox turned = turnedBox(projectRect(placement, {}, {300, 100}, box));
        SCOPED_TRACE(testing::Message() << c.mEuler.x << " " << c.mEuler.y << " " << c.mEuler.z);
        EXPECT_NEAR(turned.mWidth, c.mWidth, 1e-2f);
        EXPECT_NEAR(turned.mHeight, c.mHeight, 1e-2f);
        EXPECT_NEAR(turned.mAngle, c.mAngle, 1e-2f);
        EXPECT_NEAR(turned.mCentre.x, 960, 1e-2f);
        EXPECT_NEAR(turned.mCentre.y, 540, 1e-2f);
    }
}

TEST(ScreenQuadTest, RadialFillOutlineRunsClockwiseFromTheTop) {
    EXPECT_TRUE(radialFillOutline(0.0f).empty());
    EXPECT_TRUE(radialFillOutline(-1.0f).empty());

    const auto quarter = radialFillOutline(0.25f);
    ASSERT_EQ(quarter.size(), 3u); // top, top-right corner, right edge
    // Points lie in a unit square around the origin with y up, so the middle of the top edge is
    // (0, 0.5).
    EXPECT_EQ(quarter[0], (Vector2{0.0f, 0.5f}));
    EXPECT_EQ(quarter[1], (Vector2{0.5f, 0.5f}));
    // A quarter is 90 degrees, which ends at the middle of the right edge after passing one
    // corner.
    EXPECT_NEAR(quarter[2].x, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter[2].y, 0.0f, 1e-5f);

    const auto small = radialFillOutline(1.0f / 16.0f); // 22.5 degrees: on the top edge
    ASSERT_EQ(small.size(), 2u);
    EXPECT_NEAR(small[1].y, 0.5f, 1e-5f);
    // From the centre the top edge is 0.5 away, so the ray meets it at 0.5 * tan 22.5 = 0.207 to
    // the right.
    EXPECT_NEAR(small[1].x, 0.5f * std::tan(22.5f * 3.14159265f / 180.0f), 1e-4f);

    // A fill above 1 gives the same closed outline as a full one and does not go round again.
    const auto full = radialFillOutline(1.5f);
    ASSERT_EQ(full.size(), 6u); // top, four corners, back to the top
    EXPECT_EQ(full.front(), full.back());
}

} // namespace
} // namespace velmora::engine
