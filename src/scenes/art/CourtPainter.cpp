/*
 * Paints the king, queen and jack as busts inside a rounded frame. paintCourt fills the pale
 * field, has one of the three figure functions paint on a separate transparent canvas, blends that
 * canvas in through the frame's shape and draws the frame lines on top. A palette chosen by suit
 * colour and a face style chosen by rank are handed down to the figure functions. Those work
 * purely by painting order: things behind the head, then the shared bust, then whatever lies over
 * the face or the robe.
 */
#include "scenes/art/CourtPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/FacePainter.h"
#include "scenes/art/Path.h"

namespace velmora::scenes::art {

namespace {

// Laid out in a 120 x 150 box.
constexpr float kDesignWidth = 120.0f;
// Hair, crowns and caps use fixed coordinates drawn around this point, so moving it alone would
// pull the face away from them.
constexpr Point kHead{60.0f, 74.0f};

struct CourtPalette {
    Rgba mFrame;      // border, in the suit colour
    Rgba mBackground; // the pale field behind the figure
    Rgba mRobe;
    Rgba mRobeShade;
    Rgba mHair;
    Rgba mAccent;     // jewels and the flower
};

// Any colour other than Red gets the dark palette. The accent contrasts with the suit: blue on red
// cards, red on dark ones.
CourtPalette paletteOf(CourtColour colour) {
    if (colour == CourtColour::Red) {
        return {colours::SUIT_RED, Rgba::bytes(255, 240, 232), Rgba::bytes(214, 44, 52),
                Rgba::bytes(140, 20, 30), Rgba::bytes(150, 82, 40), Rgba::bytes(40, 110, 210)};
    }
    return {colours::SUIT_DARK, Rgba::bytes(234, 238, 246), Rgba::bytes(62, 70, 92),
            Rgba::bytes(26, 30, 42), Rgba::bytes(52, 36, 30), Rgba::bytes(220, 40, 50)};
}

// King and jack keep the style's default width and lashes; the queen replaces those and the lip
// colour.
FaceStyle faceFor(CourtRank rank, const CourtPalette& palette) {
    FaceStyle face;
    face.mCentre = kHead;
    face.mSkin = colours::SKIN_LIGHT;
    face.mLips = Rgba::bytes(180, 70, 70);
    if (rank == CourtRank::Queen) {
        face.mRadiusX = 17.5f;
        // The palette does not carry the suit itself, so it is told by the frame colour; the two
        // palettes must keep different frame colours for this to work.
        face.mLips = palette.mFrame == colours::SUIT_RED ? Rgba::bytes(220, 40, 60) : Rgba::bytes(170, 30, 60);
        face.mLashes = true;
    }
    return face;
}

void paintRobe(Sketch& sketch, const CourtPalette& palette) {
    // The ellipse is centred just below the 150-unit foot, so little more than its upper half is
    // seen. Its top is at 152 - 44 = 108, where the gradient starts.
    const Shape robe = Shape::ellipse({60.0f, 152.0f}, 52.0f, 44.0f);
    sketch.fill(robe, sketch.linear({0.0f, 108.0f}, {0.0f, 150.0f}, palette.mRobe, palette.mRobeShade));
    // A gold V collar and a trim along the shoulders.
    sketch.fill(Path({40.0f, 113.0f}).lineTo({60.0f, 140.0f}).lineTo({80.0f, 113.0f}).stroked(5.0f),
                colours::GOLD);
    // The box limits the trim to heights 100 to 150, the part along the shoulders.
    sketch.fill(robe.grown(-3.0f).outline(2.0f) & Shape::roundedBox({0.0f, 100.0f, 120.0f, 150.0f}, 0.0f),
                colours::GOLD.withAlpha(0.8f));
    sketch.fill(Shape::circle({60.0f, 128.0f}, 3.0f), palette.mAccent);
}

// Robe, neck and face: the part every court figure shares.
void paintBust(Sketch& sketch, const CourtPalette& palette, const FaceStyle& face) {
    // Each step covers part of the one before: the neck goes over the collar and the face over the
    // neck.
    paintRobe(sketch, palette);
    paintNeck(sketch, face, 112.0f);
    paintFace(sketch, face);
}

void paintKing(Sketch& sketch, const CourtPalette& palette, const FaceStyle& face) {
    // Sceptre behind the shoulder.
    sketch.fill(Shape::capsule({98.0f, 58.0f}, {98.0f, 140.0f}, 5.0f), colours::GOLD_DEEP);
    sketch.fill(Shape::circle({98.0f, 52.0f}, 7.0f), sketch.radial({96.0f, 50.0f}, 8.0f, colours::GOLD.shaded(1.15f),
                                                                    colours::GOLD_DEEP));
    sketch.fill(Shape::capsule({98.0f, 40.0f}, {98.0f, 46.0f}, 2.5f) | Shape::capsule({95.0f, 42.0f}, {101.0f, 42.0f}, 2.5f),
                colours::GOLD_DEEP);
    // The back of the hair comes before the bust, so the face covers its middle and the rest shows
    // as a rim around the head.
    sketch.fill(Shape::ellipse({60.0f, 68.0f}, 23.0f, 25.0f), palette.mHair);
    paintBust(sketch, palette, face);
    // The beard has to follow the bust, or the face would hide it.
    paintBeard(sketch, face, palette.mHair, 1.74f, 0.78f);
    // Crown: five points with gold balls on a jewelled band.
    const Shape points = Shape::polygon({{37.0f, 54.0f}, {36.0f, 28.0f}, {46.0f, 40.0f}, {53.0f, 22.0f}, {60.0f, 36.0f},
                                         {67.0f, 22.0f}, {74.0f, 40.0f}, {84.0f, 28.0f}, {83.0f, 54.0f}});
    sketch.fill(points, sketch.linear({0.0f, 20.0f}, {0.0f, 54.0f}, colours::GOLD.shaded(1.12f), colours::GOLD_DEEP));
    // One ball for each of the polygon's four tall peaks, centred a unit above the tip: the peak
    // at (53, 22) gets its ball at (53, 21).
    for (const Point tip : {Point{36.0f, 27.0f}, Point{53.0f, 21.0f}, Point{67.0f, 21.0f}, Point{84.0f, 27.0f}}) {
        sketch.fill(Shape::circle(tip, 3.2f), colours::GOLD.shaded(1.1f));
    }
    const Shape band = Shape::roundedBox({36.0f, 45.0f, 84.0f, 55.0f}, 2.0f);
    // The band reaches from 45 to 55 and so hides the foot of the points, which ends at 54. The
    // jewels come after it for the same reason.
    sketch.fill(band, colours::GOLD_DEEP);
    sketch.fill(Shape::circle({60.0f, 50.0f}, 3.4f), palette.mAccent);
    sketch.fill(Shape::circle({46.0f, 50.0f}, 2.4f) | Shape::circle({74.0f, 50.0f}, 2.4f), WHITE.withAlpha(0.9f));
}

void paintQueen(Sketch& sketch, const CourtPalette& palette, const FaceStyle& face) {
    // Long hair falling behind the shoulders.
    sketch.fill(Shape::ellipse({60.0f, 70.0f}, 25.0f, 27.0f) | Shape::roundedBox({35.0f, 66.0f, 85.0f, 122.0f}, 14.0f),
                palette.mHair);
    paintBust(sketch, palette, face);
    // The fringe swept over the brow.
    const Shape fringe = Path({41.0f, 72.0f})
                             .cubicTo({40.0f, 48.0f}, {56.0f, 46.0f}, {62.0f, 50.0f})
                             .cubicTo({72.0f, 46.0f}, {82.0f, 56.0f}, {79.0f, 72.0f})
                             .cubicTo({74.0f, 60.0f}, {66.0f, 58.0f}, {58.0f, 60.0f})
                             .cubicTo({50.0f, 60.0f}, {44.0f, 64.0f}, {41.0f, 72.0f})
                             .filled();
    // The path runs over the top from left to right and back along the lower edge to its start at
    // (41, 72), leaving the face below free. It is painted after the bust so that it lies on the
    // brow.
    sketch.fill(fringe, palette.mHair);
    // Tiara: a low arch with three small points and a jewel.
    const Shape tiara = Path({44.0f, 52.0f})
                            .lineTo({50.0f, 44.0f})
                            .lineTo({54.0f, 48.0f})
                            .lineTo({60.0f, 36.0f})
                            .lineTo({66.0f, 48.0f})
                            .lineTo({70.0f, 44.0f})
                            .lineTo({76.0f, 52.0f})
                            .quadTo({60.0f, 47.0f}, {44.0f, 52.0f})
                            .filled();
    sketch.fill(tiara, colours::GOLD);
    // The darker outline keeps the gold tiara apart from the hair behind it.
    sketch.fill(tiara.outline(1.0f), colours::GOLD_DEEP);
    sketch.fill(Shape::circle({60.0f, 45.0f}, 2.6f), palette.mAccent);
    // Earrings.
    sketch.fill(Shape::circle({42.0f, 86.0f}, 2.2f) | Shape::circle({78.0f, 86.0f}, 2.2f), colours::GOLD);
    // A flower held up in front of the robe.
    sketch.fill(Shape::capsule({26.0f, 138.0f}, {30.0f, 104.0f}, 2.5f), Rgba::bytes(60, 140, 60));
    sketch.fill(Shape::ellipse({35.0f, 120.0f}, 5.0f, 2.5f), Rgba::bytes(70, 160, 70));
    const Point bloom{30.0f, 100.0f};
    // Five steps of 72 degrees make a full turn. Neighbouring petals lie about 5.9 units apart
    // with a radius of 4.4, so they overlap into one bloom, and the gold centre drawn afterwards
    // covers the place where they meet.
    for (int petal = 0; petal < 5; ++petal) {
        sketch.fill(Shape::circle(onCircle(bloom, 5.0f, -90.0f + 72.0f * static_cast<float>(petal)), 4.4f),
                    palette.mAccent);
    }
    sketch.fill(Shape::circle(bloom, 3.0f), colours::GOLD);
}

void paintJack(Sketch& sketch, const CourtPalette& palette, const FaceStyle& face) {
    // Spear on the far side.
    sketch.fill(Shape::capsule({20.0f, 50.0f}, {20.0f, 142.0f}, 3.5f), Rgba::bytes(120, 80, 40));
    // The head reaches down to 52 while the shaft starts at 50, so the two join without a gap.
    sketch.fill(Shape::polygon({{20.0f, 26.0f}, {26.0f, 44.0f}, {20.0f, 52.0f}, {14.0f, 44.0f}}),
                Rgba::bytes(190, 196, 206));
    // Short hair with side locks.
    sketch.fill(Shape::ellipse({60.0f, 66.0f}, 22.0f, 22.0f) | Shape::roundedBox({38.0f, 60.0f, 82.0f, 88.0f}, 7.0f),
                palette.mHair);
    paintBust(sketch, palette, face);
    // Cap: a soft crown, a gold band and a feather sweeping up and back.
    const Shape feather = Path({70.0f, 46.0f})
                              .cubicTo({82.0f, 26.0f}, {96.0f, 16.0f}, {108.0f, 10.0f})
                              .cubicTo({102.0f, 24.0f}, {90.0f, 40.0f}, {70.0f, 46.0f})
                              .filled();
    // The feather is painted before the cap, which then hides its root at (70, 46).
    sketch.fill(feather, sketch.linear({70.0f, 46.0f}, {108.0f, 10.0f}, WHITE, colours::GOLD));
    sketch.fill(Path({71.0f, 45.0f}).quadTo({90.0f, 28.0f}, {106.0f, 12.0f}).stroked(1.0f), colours::GOLD_DEEP);
    const Shape crown = Shape::ellipse({60.0f, 46.0f}, 26.0f, 12.0f) | Shape::roundedBox({39.0f, 40.0f, 81.0f, 52.0f}, 6.0f);
    // The gradient starts at 34, the top of the cap's ellipse (46 - 12).
    sketch.fill(crown, sketch.linear({0.0f, 34.0f}, {0.0f, 54.0f}, palette.mRobe.shaded(1.1f), palette.mRobeShade));
    sketch.fill(Shape::roundedBox({36.0f, 49.0f, 84.0f, 56.0f}, 3.0f), colours::GOLD);
    sketch.fill(Shape::circle({60.0f, 52.5f}, 2.4f), palette.mAccent);
}

} // namespace

// The height should be about 1.25 times the width, since the figures are laid out for 120 by 150
// units.
engine::Sprite paintCourt(CourtRank rank, CourtColour colour, int width, int height) {
    Canvas canvas(width, height);
    Sketch sketch(canvas, kDesignWidth);
    const CourtPalette palette = paletteOf(colour);
    // The scale comes from the width alone, so the height in design units is worked out: 240 by
    // 300 pixels gives scale 2 and 150 units. The frame follows this height, while the figures
    // keep their fixed places measured from the top.
    const float designHeight = static_cast<float>(height) / sketch.scale();
    const Shape frame = Shape::roundedBox({3.0f, 3.0f, kDesignWidth - 3.0f, designHeight - 3.0f}, 8.0f);
    sketch.fill(frame, palette.mBackground);

    // Everything after the field is clipped to the frame by painting on a canvas of its own.
    Canvas figureCanvas(width, height);
    // The same size and design width as the main sketch, so both canvases line up pixel for pixel;
    // composite asserts equal sizes.
    Sketch figure(figureCanvas, kDesignWidth);
    const FaceStyle face = faceFor(rank, palette);
    // There is no default, so a rank outside the three would leave just the field and the frame.
    switch (rank) {
    case CourtRank::King: paintKing(figure, palette, face); break;
    case CourtRank::Queen: paintQueen(figure, palette, face); break;
    case CourtRank::Jack: paintJack(figure, palette, face); break;
    }
    // composite works in pixels, so the frame is converted from design units first. The clip ends
    // 1 unit inside the frame's edge, where the 2.2-unit border drawn next, reaching 1.1 units
    // inwards, covers the cut.
    canvas.composite(figureCanvas, sketch.place(frame.grown(-1.0f)));
    sketch.fill(frame.outline(2.2f), palette.mFrame);
    sketch.fill(frame.grown(-3.5f).outline(0.8f), palette.mFrame.withAlpha(0.6f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
