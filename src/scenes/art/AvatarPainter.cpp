/*
 * Paints the built-in profile pictures as round portraits, using one drawing routine and a small
 * record of colours and hair style for each person. The background disc goes on one canvas and the
 * figure on a second, which is then cut to the disc and laid over it. Within the figure, order
 * makes the depth: back hair, shirt, neck, face, then front hair and earrings. Coordinates are in
 * a 100 by 100 design square, so the same numbers serve any output size.
 */
#include "scenes/art/AvatarPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/FacePainter.h"
#include "scenes/art/Path.h"

#include <cassert>

namespace velmora::scenes::art {

namespace {

constexpr float kDesign = 100.0f;
constexpr Point kCentre{50.0f, 50.0f};
// The head's centre lies a little above the disc's, as y grows downwards here. The hair shapes use
// fixed coordinates around this point, so moving it alone would pull the face out from under the
// hair.
constexpr Point kHead{50.0f, 46.0f};

enum class Hair { Long, Bun, Curly, Short, Bearded, Receding };

struct Person {
    Rgba mGround;
    Rgba mSkin;
    Rgba mHair;
    Rgba mShirt;
    Hair mHairStyle;
    bool mWoman;
};

// Index 5 is served by the default branch. With assertions compiled out, an index outside the
// range would also end there and get the sixth person.
Person personFor(int index) {
    switch (index) {
    case 0: return {Rgba::bytes(42, 160, 170), colours::SKIN_LIGHT, Rgba::bytes(74, 44, 30), Rgba::bytes(236, 104, 92), Hair::Long, true};
    case 1: return {Rgba::bytes(146, 96, 210), colours::SKIN_WARM, Rgba::bytes(236, 196, 96), Rgba::bytes(40, 64, 130), Hair::Bun, true};
    case 2: return {Rgba::bytes(244, 164, 56), colours::SKIN_DEEP, Rgba::bytes(36, 26, 26), Rgba::bytes(160, 64, 170), Hair::Curly, true};
    case 3: return {Rgba::bytes(64, 124, 216), colours::SKIN_LIGHT, Rgba::bytes(120, 74, 40), Rgba::bytes(86, 92, 110), Hair::Short, false};
    case 4: return {Rgba::bytes(76, 168, 92), colours::SKIN_WARM, Rgba::bytes(34, 28, 28), Rgba::bytes(196, 50, 52), Hair::Bearded, false};
    default: return {Rgba::bytes(206, 84, 76), colours::SKIN_LIGHT, Rgba::bytes(176, 176, 184), Rgba::bytes(30, 130, 130), Hair::Receding, false};
    }
}

// A cutting shape that keeps what lies above y. It reaches 10 units beyond the design square on
// the other sides, so only its lower edge trims a shape inside the picture.
Shape above(float y) { return Shape::roundedBox({-10.0f, -10.0f, 110.0f, y}, 0.0f); }

// Runs before shirt and face, so only the hair that sticks out past them stays visible. The styles
// without a case have nothing behind the head.
void paintHairBehind(Sketch& sketch, const Person& person) {
    switch (person.mHairStyle) {
    case Hair::Long:
        sketch.fill(Shape::ellipse({50.0f, 44.0f}, 23.0f, 25.0f) | Shape::roundedBox({27.0f, 40.0f, 73.0f, 92.0f}, 14.0f),
                    person.mHair);
        break;
    case Hair::Curly:
        sketch.fill(Shape::ellipse({50.0f, 50.0f}, 28.0f, 29.0f), person.mHair);
        break;
    case Hair::Bun: sketch.fill(Shape::circle({50.0f, 18.0f}, 10.5f), person.mHair); break;
    default: break;
    }
}

void paintHairFront(Sketch& sketch, const Person& person, const FaceStyle& face) {
    const Rgba hair = person.mHair;
    switch (person.mHairStyle) {
    case Hair::Long:
        // Subtracting an ellipse that is shifted right and down leaves a fringe that is deeper on
        // the left side.
        sketch.fill(Shape::ellipse({50.0f, 36.0f}, 19.5f, 13.0f) - Shape::ellipse({58.0f, 47.0f}, 17.0f, 10.0f), hair);
        break;
    case Hair::Bun:
        sketch.fill((Shape::ellipse({50.0f, 40.0f}, 19.0f, 16.0f) & above(38.0f)) |
                        Shape::roundedBox({41.0f, 24.0f, 59.0f, 30.0f}, 3.0f),
                    hair);
        sketch.fill(Shape::roundedBox({42.0f, 26.0f, 58.0f, 29.0f}, 1.5f), Rgba::bytes(220, 60, 90));
        break;
    case Hair::Curly:
        for (int curl = 0; curl < 9; ++curl) {
            // Nine curls at steps of 22.5 degrees run from 180 to 360, both ends included. Even
            // curls keep the base shade and odd ones are lighter, so the row begins and ends on
            // the base shade.
            const Point at = onCircle(kHead, 19.0f, 180.0f + 22.5f * static_cast<float>(curl));
            sketch.fill(Shape::circle(at, 7.0f), hair.shaded(curl % 2 == 0 ? 1.0f : 1.25f));
        }
        break;
    case Hair::Short:
        sketch.fill((Shape::ellipse({50.0f, 38.0f}, 19.0f, 14.0f) & above(37.0f)) |
                        Shape::ellipse({40.0f, 33.0f}, 10.0f, 6.0f),
                    hair);
        break;
    case Hair::Bearded:
        sketch.fill(Shape::ellipse({50.0f, 37.0f}, 18.5f, 12.0f) & above(36.0f), hair);
        // The beard is fitted to the face's own measures, so this must be the same FaceStyle that
        // paintFace was given.
        paintBeard(sketch, face, hair, 1.29f, 0.58f);
        break;
    case Hair::Receding:
        sketch.fill(Shape::ellipse({33.5f, 40.0f}, 4.5f, 9.0f) | Shape::ellipse({66.5f, 40.0f}, 4.5f, 9.0f), hair);
        // Glasses.
        for (const float side : {-1.0f, 1.0f}) {
            // Drawn after the face, so the frames lie over the eyes. The rims are centred 7.2
            // units to each side of x = 50, and the short capsule below bridges the gap between
            // them.
            sketch.fill(Shape::circle({50.0f + side * 7.2f, 45.0f}, 5.5f).outline(1.6f), colours::INK);
        }
        sketch.fill(Shape::capsule({48.2f, 44.5f}, {51.8f, 44.5f}, 1.4f), colours::INK);
        break;
    }
}

} // namespace

engine::Sprite paintAvatar(int index, int size) {
    assert(index >= 0 && index < AVATAR_COUNT);
    const Person person = personFor(index);
    Canvas canvas(size, size);
    Sketch sketch(canvas, kDesign);
    const Shape disc = Shape::circle(kCentre, 49.0f);
    sketch.fill(disc, sketch.radial({42.0f, 36.0f}, 62.0f, person.mGround.shaded(1.2f), person.mGround.shaded(0.72f)));

    // The shirt is wider and lower than the disc allows, so the figure needs its own canvas to be
    // trimmed as a whole before it reaches the background.
    Canvas figureCanvas(size, size);
    Sketch figure(figureCanvas, kDesign);
    paintHairBehind(figure, person);
    const float shoulders = person.mWoman ? 33.0f : 38.0f;
    // Centred at y = 102 with a vertical radius of 28, the ellipse shows only its top, from y = 74
    // down. The gradient starts at that same height.
    figure.fill(Shape::ellipse({50.0f, 102.0f}, shoulders, 28.0f),
                figure.linear({0.0f, 74.0f}, {0.0f, 100.0f}, person.mShirt.shaded(1.1f), person.mShirt.shaded(0.75f)));
    FaceStyle face;
    face.mCentre = kHead;
    face.mRadiusX = person.mWoman ? 15.5f : 16.5f;
    face.mRadiusY = 19.0f;
    face.mSkin = person.mSkin;
    face.mLashes = person.mWoman;
    face.mLips = person.mWoman ? Rgba::bytes(206, 56, 80) : person.mSkin.shaded(0.6f);
    // Long hair covers the sides of the head, so ears are left out, and the earrings below are
    // skipped for the same style.
    face.mEars = person.mHairStyle != Hair::Long;
    paintNeck(figure, face, 80.0f);
    // A neckline in the skin's shade over the shirt.
    figure.fill(Path({43.0f, 74.0f}).lineTo({50.0f, 84.0f}).lineTo({57.0f, 74.0f}).filled(), person.mSkin.shaded(0.86f));
    paintFace(figure, face);
    paintHairFront(figure, person, face);
    if (person.mWoman && person.mHairStyle != Hair::Long) {
        figure.fill(Shape::circle({34.0f, 53.0f}, 1.8f) | Shape::circle({66.0f, 53.0f}, 1.8f), colours::GOLD);
    }
    // The mask is one unit smaller than the disc, radius 48 against 49, so a thin rim of
    // background remains around the figure. place() brings the mask from design units to the
    // canvas.
    canvas.composite(figureCanvas, sketch.place(disc.grown(-1.0f)));
    // Drawn last, so the pale ring covers the cut edge of the figure.
    sketch.fill(disc.grown(-1.0f).outline(2.0f), WHITE.withAlpha(0.85f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
