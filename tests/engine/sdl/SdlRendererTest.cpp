// The scene drawn offscreen, checked by pixels: where pictures must and must not be,
// order, opacity, radial fill, turns, flips, slicing, letterboxing and text.
#include "SdlTestSupport.h"

#include "engine/CanvasGroup.h"
#include "engine/TextLabel.h"
#include "engine/TextStyle.h"

namespace velmora::engine::testing {
namespace {

using RendererTest = DrawingTest;

// Two colours side by side (left, right), to see that a picture is neither mirrored
// nor upside down.
Sprite halves(Color left, Color right) {
    Sprite sprite = Sprite::filled(4, 2, left.r, left.g, left.b);
    for (int y = 0; y < 2; ++y) {
        for (int x = 2; x < 4; ++x) {
            std::uint8_t* p = &sprite.mPixels[static_cast<std::size_t>((y * 4 + x) * 4)];
            p[0] = right.r;
            p[1] = right.g;
            p[2] = right.b;
        }
    }
    return sprite;
}

TEST_P(RendererTest, ColouredImageCoversItsRectangleOnly) {
    rectangle("box", {300, 200}, {200, 100}, kRed);
    draw();
    EXPECT_EQ(at(300, 200), opaque(kRed));
    EXPECT_EQ(at(210, 160), opaque(kRed)); // just inside a corner
    EXPECT_EQ(at(300 + 120, 200), kBlack);
    EXPECT_EQ(at(300, 200 + 70), kBlack);
    EXPECT_EQ(at(-300, -200), kBlack);
}

TEST_P(RendererTest, LaterSiblingsAndChildrenAreDrawnOnTop) {
    SceneObject& parent = rectangle("parent", {0, 0}, {400, 400}, kRed);
    rectangle("child", {-100, 0}, {100, 100}, kGreen, &parent);
    rectangle("over", {100, 0}, {100, 100}, kBlue);
    SceneObject& under = rectangle("under", {100, 0}, {100, 100}, kGreen);
    under.setAsFirstSibling(); // below the parent: hidden by it
    draw();
    EXPECT_EQ(at(-100, 0), opaque(kGreen));
    EXPECT_EQ(at(100, 0), opaque(kBlue));
    EXPECT_EQ(at(0, 150), opaque(kRed));
}

TEST_P(RendererTest, InactiveObjectsAndTheirChildrenAreSkipped) {
    SceneObject& hidden = rectangle("hidden", {0, 0}, {200, 200}, kRed);
    rectangle("child", {0, 0}, {100, 100}, kGreen, &hidden);
    SceneObject& disabled = rectangle("disabled image", {400, 0}, {100, 100}, kBlue);
    hidden.setActive(false);
    disabled.getComponent<Image>()->setEnabled(false);
    draw();
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(400, 0), kBlack);
}

TEST_P(RendererTest, SpritesAreTintedAndKeepTheirOrientation) {
    ASSERT_FALSE(sprites().add("halves", halves(kWhite, kBlue)));
    SceneObject& object = mApp.createObject("picture");
    object.setSize({400, 200});
    object.addComponent<Image>("halves").mColor = {255, 0, 0, 255};
    draw();
    EXPECT_EQ(at(-100, 0), opaque(kRed)); // white tinted red
    EXPECT_EQ(at(100, 0), kBlack);        // blue tinted red

    // Without a size of its own, an image takes its sprite's size in reference units.
    ASSERT_FALSE(sprites().add("tile", Sprite::filled(40, 20, 0, 255, 0)));
    object.setSize({});
    object.getComponent<Image>()->mSprite = "tile";
    object.getComponent<Image>()->mColor = kWhite;
    draw();
    EXPECT_EQ(at(-15, 5), opaque(kGreen));
    EXPECT_EQ(at(15, -5), opaque(kGreen));
    EXPECT_EQ(at(25, 0), kBlack);
    EXPECT_EQ(at(0, 15), kBlack);
}

TEST_P(RendererTest, ReplacedSpritesAreDrawnAnew) {
    ASSERT_FALSE(sprites().add("tile", Sprite::filled(2, 2, 255, 0, 0)));
    SceneObject& object = mApp.createObject("tile");
    object.setSize({100, 100});
    object.addComponent<Image>("tile");
    draw();
    EXPECT_EQ(at(0, 0), opaque(kRed));
    ASSERT_FALSE(sprites().add("tile", Sprite::filled(2, 2, 0, 255, 0)));
    draw();
    EXPECT_EQ(at(0, 0), opaque(kGreen));
    // Gone from the library: a plain rectangle in the image colour.
    sprites().remove("tile");
    object.getComponent<Image>()->mColor = kBlue;
    draw();
    EXPECT_EQ(at(0, 0), opaque(kBlue));
}

TEST_P(RendererTest, CanvasGroupsMultiplyTheirOpacities) {
    SceneObject& outer = mApp.createObject("outer");
    outer.addComponent<CanvasGroup>().mOpacity = 0.5f;
    SceneObject& half = rectangle("half", {-200, 0}, {100, 100}, kWhite, &outer);
    SceneObject& inner = outer.createChild("inner");
    inner.addComponent<CanvasGroup>().mOpacity = 0.5f;
    rectangle("quarter", {200, 0}, {100, 100}, kWhite, &inner);
    // A colour's own alpha counts too.
    rectangle("faint", {0, 200}, {100, 100}, {255, 255, 255, 128}, &outer);
    draw();
    EXPECT_NEAR(at(-200, 0).r, 128, 3);
    EXPECT_NEAR(at(200, 0).r, 64, 3);
    EXPECT_NEAR(at(0, 200).r, 64, 3);

    // A disabled group no longer fades; a group at zero hides its whole subtree.
    inner.getComponent<CanvasGroup>()->setEnabled(false);
    half.addComponent<CanvasGroup>().mOpacity = 0.0f;
    draw();
    EXPECT_NEAR(at(200, 0).r, 128, 3);
    EXPECT_EQ(at(-200, 0), kBlack);
}

TEST_P(RendererTest, RadialFillShowsTheSectorFromTheTopClockwise) {
    SceneObject& ring = rectangle("ring", {0, 0}, {200, 200}, kWhite);
    Image& image = *ring.getComponent<Image>();
    image.mFilled = true;

    struct Case {
        float mAmount;
        bool mTopRight, mBottomRight, mBottomLeft, mTopLeft;
    };
    const Case cases[] = {
        {0.0f, false, false, false, false},
        {0.25f, true, false, false, false},
        {0.5f, true, true, false, false},
        {0.75f, true, true, true, false},
        {1.0f, true, true, true, true},
    };
    for (const Case& c : cases) {
        image.mFillAmount = c.mAmount;
        draw();
        SCOPED_TRACE(c.mAmount);
        EXPECT_EQ(at(50, 50) != kBlack, c.mTopRight);
        EXPECT_EQ(at(50, -50) != kBlack, c.mBottomRight);
        EXPECT_EQ(at(-50, -50) != kBlack, c.mBottomLeft);
        EXPECT_EQ(at(-50, 50) != kBlack, c.mTopLeft);
    }
    // Half: the right half is drawn, the left one is not.
    image.mFillAmount = 0.5f;
    draw();
    EXPECT_GT(litPixels({50, 0}, {90, 180}), 0);
    EXPECT_EQ(litPixels({-50, 0}, {90, 180}), 0);
}

TEST_P(RendererTest, TurnAboutTheViewAxisMakesAWideRectangleTall) {
    SceneObject& bar = rectangle("bar", {0, 0}, {300, 60}, kGreen);
    draw();
    EXPECT_EQ(at(120, 0), opaque(kGreen));
    EXPECT_EQ(at(0, 120), kBlack);
    bar.setLocalEulerAngles({0, 0, 90});
    draw();
    EXPECT_EQ(at(0, 120), opaque(kGreen));
    EXPECT_EQ(at(0, -120), opaque(kGreen));
    EXPECT_EQ(at(120, 0), kBlack);
}

TEST_P(RendererTest, TurnIsCounterClockwiseAndAboutTheCentre) {
    ASSERT_FALSE(sprites().add("halves", halves(kRed, kBlue)));
    SceneObject& object = mApp.createObject("turned");
    object.setLocalPosition({200, 100, 0});
    object.setSize({200, 100});
    object.addComponent<Image>("halves");
    object.setLocalEulerAngles({0, 0, 90}); // the left half turns to the bottom
    draw();
    EXPECT_EQ(at(200, 100 - 50), opaque(kRed));
    EXPECT_EQ(at(200, 100 + 50), opaque(kBlue));
}

TEST_P(RendererTest, FlipAboutTheVerticalAxisSqueezesTheWidth) {
    ASSERT_FALSE(sprites().add("halves", halves(kRed, kBlue)));
    SceneObject& card = mApp.createObject("card");
    card.setSize({300, 100});
    card.addComponent<Image>("halves");
    card.setLocalEulerAngles({0, 60, 0}); // cos 60 = 0.5: 150 wide
    draw();
    EXPECT_EQ(at(-60, 0), opaque(kRed)); // not mirrored
    EXPECT_EQ(at(60, 0), opaque(kBlue));
    EXPECT_EQ(at(-90, 0), kBlack);
    EXPECT_EQ(at(90, 0), kBlack);
    EXPECT_EQ(at(40, 45), opaque(kBlue)); // full height

    // Edge-on it vanishes.
    card.setLocalEulerAngles({0, 90, 0});
    draw();
    EXPECT_EQ(litPixels({0, 0}, {300, 100}), 0);
}

TEST_P(RendererTest, FlipOfATurnedSeatSqueezesAlongTheCardsOwnWidth) {
    // A side seat is turned by 90 degrees; its card flips about its own vertical axis,
    // which lies across the screen: the card gets shorter on screen, not narrower.
    SceneObject& seat = mApp.createObject("seat");
    seat.setLocalEulerAngles({0, 0, 90});
    SceneObject& card = rectangle("card", {0, 0}, {300, 100}, kWhite, &seat);
    card.setLocalEulerAngles({0, 60, 0});
    draw();
    EXPECT_EQ(at(0, 60), opaque(kWhite));
    EXPECT_EQ(at(0, 90), kBlack);
    EXPECT_EQ(at(45, 0), opaque(kWhite));
}

TEST_P(RendererTest, ScalesAndPositionsComposeDownTheTree) {
    SceneObject& parent = mApp.createObject("parent");
    parent.setLocalPosition({-400, 0, 0});
    parent.setLocalScale({2, 2, 1});
    rectangle("child", {100, 50}, {100, 50}, kRed, &parent); // centre (-200, 100), 200 x 100
    draw();
    EXPECT_EQ(at(-200, 100), opaque(kRed));
    EXPECT_EQ(at(-200 + 95, 100 + 45), opaque(kRed));
    EXPECT_EQ(at(-200 + 110, 100), kBlack);
    EXPECT_EQ(at(-200, 100 + 60), kBlack);
}

TEST_P(RendererTest, NineSlicedSpritesKeepTheirBorders) {
    // A 30 x 30 sprite: a red ring 10 pixels wide around a green middle.
    Sprite frame = Sprite::filled(30, 30, 255, 0, 0);
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            std::uint8_t* p = &frame.mPixels[static_cast<std::size_t>((y * 30 + x) * 4)];
            p[0] = 0;
            p[1] = 255;
        }
    }
    Sprite plain = frame;
    frame.mBorder = {10, 10, 10, 10};
    ASSERT_FALSE(sprites().add("frame", frame));
    ASSERT_FALSE(sprites().add("plain", plain));
    SceneObject& sliced = mApp.createObject("sliced");
    sliced.setLocalPosition({-300, 0, 0});
    sliced.setSize({300, 300});
    sliced.addComponent<Image>("frame");
    SceneObject& stretched = mApp.createObject("stretched");
    stretched.setLocalPosition({300, 0, 0});
    stretched.setSize({300, 300});
    stretched.addComponent<Image>("plain");
    draw();
    EXPECT_EQ(at(-300 - 146, 0), opaque(kRed));   // the left edge, 10 wide
    EXPECT_EQ(at(-300 - 130, 0), opaque(kGreen)); // already the middle
    EXPECT_EQ(at(-300 - 146, 146), opaque(kRed)); // a corner
    EXPECT_EQ(at(-300, 130), opaque(kGreen));
    EXPECT_EQ(at(300 - 130, 0), opaque(kRed)); // stretched: the ring is 100 wide
}

TEST_P(RendererTest, PicturesStayInsideTheLetterbox) {
    std::string error;
    mCanvas = OffscreenCanvas::create(600, 600, mApp.log(), &error, GetParam()); // bars
    ASSERT_NE(mCanvas, nullptr) << error;
    rectangle("everything", {0, 0}, {5000, 5000}, kWhite);
    draw();
    // 1920 x 1080 fits 600 wide at 0.3125: 337.5 high, from y = 131.25.
    EXPECT_EQ(mCanvas->pixel(300, 100), kBlack);
    EXPECT_EQ(mCanvas->pixel(300, 500), kBlack);
    EXPECT_EQ(mCanvas->pixel(300, 140), opaque(kWhite));
    EXPECT_EQ(mCanvas->pixel(2, 460), opaque(kWhite));
}

TEST_P(RendererTest, TextIsDrawnWhereTheLabelIs) {
    SceneObject& label = mApp.createObject("label");
    label.setLocalPosition({-300, 200, 0});
    label.setSize({400, 100});
    label.addComponent<TextLabel>("Velmora").mColor = kWhite;
    label.getComponent<TextLabel>()->mFontSize = 60;
    draw();
    const int regular = litPixels({-300, 200}, {400, 100});
    EXPECT_GT(regular, 200);
    EXPECT_EQ(litPixels({300, -200}, {400, 100}), 0);

    // Bold ink covers more; a left-aligned line starts at the rectangle's left edge.
    label.addComponent<TextStyle>(true, TextAlignment::Left);
    draw();
    EXPECT_GT(litPixels({-300, 200}, {400, 100}), regular);
    EXPECT_GT(litPixels({-450, 200}, {100, 100}), 0);
    EXPECT_EQ(litPixels({-150, 200}, {100, 100}), 0);

    // Tinted and faded text.
    label.getComponent<TextLabel>()->mColor = {255, 0, 0, 255};
    draw();
    int red = 0;
    for (int x = -500; x < -100; x += 2) {
        const Pixel p = at(static_cast<float>(x), 200);
        EXPECT_EQ(p.g, 0);
        red = std::max<int>(red, p.r);
    }
    EXPECT_GT(red, 200);
}

TEST_P(RendererTest, TextOfAScaledLabelShrinksWithIt) {
    SceneObject& label = mApp.createObject("label");
    auto& text = label.addComponent<TextLabel>("WWWWWW");
    text.mColor = kWhite;
    text.mFontSize = 80;
    draw();
    const int full = litPixels({0, 0}, {1200, 200});
    EXPECT_GT(litPixels({-200, 0}, {60, 200}), 0);
    label.setLocalScale({0.5f, 0.5f, 1.0f});
    draw();
    const int half = litPixels({0, 0}, {1200, 200});
    EXPECT_LT(half, full / 2);
    EXPECT_GT(half, full / 8);
    EXPECT_EQ(litPixels({-200, 0}, {60, 200}), 0);
}

// The left- and right-most columns of a rectangle with a pixel that `counts`.
template <typename Counts>
std::pair<float, float> inkExtent(const OffscreenCanvas& canvas, Vector2 centre, Vector2 size,
                                  Counts counts) {
    float left = 1e9f;
    float right = -1e9f;
    for (float x = centre.x - size.x / 2; x < centre.x + size.x / 2; x += 1.0f) {
        for (float y = centre.y - size.y / 2; y < centre.y + size.y / 2; y += 2.0f) {
            if (counts(canvas.pixelAt({x, y}))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST_P(RendererTest, ColourMarkupIsDrawnAsColouredSpansWithoutItsTags) {
    SceneObject& label = mApp.createObject("label");
    label.setSize({1600, 120});
    auto& text = label.addComponent<TextLabel>("HHHH");
    text.mColor = kBlue;
    text.mFontSize = 80;
    const auto anyInk = [](Pixel p) {
        return p.r + p.g + p.b > 120;
    };
    draw();
    const auto [plainLeft, plainRight] = inkExtent(*mCanvas, {0, 0}, {1600, 120}, anyInk);
    ASSERT_LT(plainLeft, plainRight);

    // The same letters, the first two red by markup: as wide as the plain text (the tags
    // are not drawn), red on the left, the label's blue on the right, nothing else.
    text.mText = "<color=\"red\">HH</color>HH";
    draw();
    const auto [left, right] = inkExtent(*mCanvas, {0, 0}, {1600, 120}, anyInk);
    EXPECT_NEAR(left, plainLeft, 6.0f);
    EXPECT_NEAR(right, plainRight, 6.0f);
    const auto red =
        inkExtent(*mCanvas, {0, 0}, {1600, 120}, [](Pixel p) { return p.r > 120 && p.b < 60; });
    const auto blue =
        inkExtent(*mCanvas, {0, 0}, {1600, 120}, [](Pixel p) { return p.b > 120 && p.r < 60; });
    EXPECT_NEAR(red.first, left, 6.0f);
    EXPECT_LT(red.second, (left + right) / 2 + 6.0f);
    EXPECT_GT(blue.first, (left + right) / 2 - 6.0f);
    EXPECT_NEAR(blue.second, right, 6.0f);
    EXPECT_LT(red.second, blue.first);

    // Alignment takes the spans as one line.
    label.addComponent<TextStyle>(false, TextAlignment::Left);
    draw();
    EXPECT_NEAR(inkExtent(*mCanvas, {0, 0}, {1600, 120}, anyInk).first, -800.0f, 12.0f);
}

VELMORA_FOR_BOTH_PAINTERS(RendererTest);

} // namespace
} // namespace velmora::engine::testing
