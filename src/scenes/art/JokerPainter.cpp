/*
 * Draws the three joker pictures in fixed design units, which Sketch converts to canvas pixels.
 * The full picture and the corner symbol share one hat painter, while the mark is a separate
 * badge. In the full picture the bust goes onto a canvas of its own, is then cut to the frame and
 * laid over the background, and the border lines come last.
 */
#include "scenes/art/JokerPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/FacePainter.h"
#include "scenes/art/Path.h"

namespace velmora::scenes::art {

namespace {

constexpr float kPictureWidth = 130.0f;
constexpr Rgba kJesterRed = Rgba::bytes(222, 40, 50);
constexpr Rgba kJesterGreen = Rgba::bytes(40, 160, 80);
constexpr Rgba kJesterPurple = Rgba::bytes(120, 60, 180);

// The hat, laid out in a 100 x 64 box, drawn scaled by `factor` with its top left corner
// at `origin` (design units of the sketch).
void paintJesterHat(Sketch& sketch, Point origin, float factor) {
    // Scaling about (0, 0) comes before the move, so `origin` itself is not scaled. With factor
    // 0.98 and origin (1, 18), the layout's corner (100, 64) lands at (99, 80.72).
    const auto placed = [origin, factor](const Shape& shape) { return shape.scaled(factor, {0.0f, 0.0f}).moved(origin); };
    const Shape left = Path({30.0f, 50.0f})
                           .cubicTo({22.0f, 30.0f}, {14.0f, 24.0f}, {5.0f, 24.0f})
                           .cubicTo({20.0f, 34.0f}, {28.0f, 46.0f}, {44.0f, 52.0f})
                           .filled();
    const Shape middle = Path({36.0f, 50.0f})
                             .cubicTo({38.0f, 30.0f}, {44.0f, 14.0f}, {50.0f, 7.0f})
                             .cubicTo({56.0f, 14.0f}, {62.0f, 30.0f}, {64.0f, 50.0f})
                             .filled();
    // Mirroring about x = 50 takes the horn's tip from x = 5 to x = 95, so editing the left horn
    // changes both.
    const Shape right = left.mirroredX(50.0f);
    sketch.fill(placed(left), kJesterRed);
    sketch.fill(placed(right), kJesterGreen);
    sketch.fill(placed(middle), kJesterPurple);
    for (const Point bell : {Point{6.0f, 24.0f}, Point{50.0f, 7.0f}, Point{94.0f, 24.0f}}) {
        sketch.fill(placed(Shape::circle(bell, 6.5f)), colours::GOLD);
        sketch.fill(placed(Shape::circle({bell.x - 2.0f, bell.y - 2.0f}, 2.2f)), WHITE.withAlpha(0.7f));
    }
    // Painted after the horns, so the band hides their lower ends, which stop between y = 50 and
    // 52.
    sketch.fill(placed(Shape::roundedBox({26.0f, 48.0f, 74.0f, 60.0f}, 4.0f)), colours::GOLD);
    for (const float x : {36.0f, 50.0f, 64.0f}) {
        sketch.fill(placed(Shape::circle({x, 54.0f}, 2.6f)), kJesterPurple);
    }
}

} // namespace

engine::Sprite paintJokerPicture(int width, int height) {
    Canvas canvas(width, height);
    Sketch sketch(canvas, kPictureWidth);
    // Only the frame follows the picture's height; the bust keeps fixed coordinates from the top.
    // At a scale of 2, a height of 364 pixels is 182 units.
    const float designHeight = static_cast<float>(height) / sketch.scale();
    const Shape frame = Shape::roundedBox({3.0f, 3.0f, kPictureWidth - 3.0f, designHeight - 3.0f}, 9.0f);
    sketch.fill(frame, sketch.radial({65.0f, 80.0f}, 100.0f, Rgba::bytes(255, 250, 226), Rgba::bytes(250, 226, 170)));

    // The body spreads beyond the frame's lower edge in shorter pictures, so it needs a separate
    // canvas that can be clipped as a whole.
    Canvas figureCanvas(width, height);
    Sketch figure(figureCanvas, kPictureWidth);
    // Harlequin body: red on the left, green on the right, diamonds down the middle.
    const Shape body = Shape::ellipse({65.0f, 176.0f}, 56.0f, 52.0f);
    figure.fill(body, kJesterRed);
    figure.fill(body & Shape::roundedBox({65.0f, 100.0f, 140.0f, 200.0f}, 0.0f), kJesterGreen);
    // The diamonds are 18 high and 18 apart, so their tips touch at y = 149.
    for (const float y : {140.0f, 158.0f}) {
        figure.fill(Shape::polygon({{65.0f, y - 9.0f}, {72.0f, y}, {65.0f, y + 9.0f}, {58.0f, y}}), colours::GOLD);
    }
    FaceStyle face;
    face.mCentre = {65.0f, 90.0f};
    face.mRadiusX = 19.0f;
    face.mRadiusY = 22.0f;
    face.mSkin = colours::SKIN_LIGHT;
    face.mLips = Rgba::bytes(210, 30, 50);
    face.mSmile = 2.0f;
    // Neck, collar, face, then hat: the collar covers the neck's lower end at 124 and the head its
    // upper end at 103.2.
    paintNeck(figure, face, 124.0f);
    // Ruffled collar: a ring of alternating puffs.
    for (int puff = 0; puff < 9; ++puff) {
        const float x = 31.0f + 8.5f * static_cast<float>(puff);
        // The parabola drops the collar over the shoulders: the middle puff sits at y = 122, the
        // outer ones, 34 units away, at about 135.9.
        const float y = 122.0f + 0.012f * (x - 65.0f) * (x - 65.0f);
        figure.fill(Shape::circle({x, y}, 6.5f), puff % 2 == 0 ? WHITE : colours::GOLD);
        figure.fill(Shape::circle({x, y}, 6.5f).outline(0.8f), colours::INK.withAlpha(0.3f));
    }
    paintFace(figure, face);
    // Jester's diamonds under the eyes.
    for (const float side : {-1.0f, 1.0f}) {
        // An offset of 8 matches the eyes, which paintFace puts at 0.42 * 19 = 7.98 from the
        // middle. Move these marks along with the face's centre or radii.
        const Point mark{65.0f + side * 8.0f, 98.5f};
        figure.fill(Shape::polygon({{mark.x, mark.y - 3.5f}, {mark.x + 2.0f, mark.y}, {mark.x, mark.y + 3.5f},
                                    {mark.x - 2.0f, mark.y}}),
                    kJesterPurple.withAlpha(0.8f));
    }
    // The hat spans x = 15 to 115, centred on 65, and its band ends at y = 76, below the top of
    // the head at 68.
    paintJesterHat(figure, {15.0f, 16.0f}, 1.0f);
    // The clip shape must be in canvas pixels, hence place(). Drawing the border afterwards covers
    // the cut edge.
    canvas.composite(figureCanvas, sketch.place(frame.grown(-1.0f)));
    sketch.fill(frame.outline(2.2f), kJesterPurple);
    sketch.fill(frame.grown(-3.5f).outline(0.8f), kJesterPurple.withAlpha(0.6f));
    return canvas.toSprite();
}

engine::Sprite paintJokerCorner(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    paintJesterHat(sketch, {1.0f, 18.0f}, 0.98f);
    return canvas.toSprite();
}

engine::Sprite paintJokerMark(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Point centre{50.0f, 50.0f};
    sketch.fill(Shape::circle(centre, 48.0f), sketch.radial({40.0f, 36.0f}, 60.0f, Rgba::bytes(160, 80, 220),
                                                              Rgba::bytes(80, 24, 120)));
    sketch.fill(Shape::circle(centre, 45.0f).outline(6.0f), WHITE);
    const Shape star = Shape::star({50.0f, 53.0f}, 32.0f, 14.0f, 5);
    // The gradient runs from 20 to 84, close to the star's full reach of 32 around y = 53.
    sketch.fill(star, sketch.linear({0.0f, 20.0f}, {0.0f, 84.0f}, colours::GOLD.shaded(1.15f), colours::GOLD_DEEP));
    sketch.fill(star.outline(2.5f), colours::GOLD_DEEP.shaded(0.8f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
