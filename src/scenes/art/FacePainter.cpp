/*
 * Builds a cartoon head from filled shapes, with the features placed as fractions of the two head
 * radii around its middle, so a larger FaceStyle enlarges the face in proportion. The three
 * painters keep no state between calls and share only the style passed to them. Later fills cover
 * earlier ones, so the neck has to be painted before the face, whose head then hides the neck's
 * upper end.
 */
#include "scenes/art/FacePainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/Path.h"

#include <vector>

namespace velmora::scenes::art {

namespace {

// Points along the mouth: a curve from corner to corner that sags by `depth`.
std::vector<Point> mouthCurve(Point middle, float halfWidth, float depth) {
    std::vector<Point> points;
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f * 2.0f - 1.0f;
        // t runs from -1 to 1, so the corners keep middle.y and the centre drops by the full
        // depth; at t = -0.5 the drop is 0.75 of it. With y pointing down, a positive depth gives
        // a smile.
        points.push_back({middle.x + halfWidth * t, middle.y + depth * (1.0f - t * t)});
    }
    return points;
}

} // namespace

// The outer and inner edges meet at the sides of the head, level with its middle. Keep `reach`
// above `opening`: with mRadiusY 20, reach 1.4 and opening 0.7 the edges lie 28 and 14 below the
// middle, leaving 14 units of beard at the chin.
void paintBeard(Sketch& sketch, const FaceStyle& face, Rgba colour, float reach, float opening) {
    const Point c = face.mCentre;
    const float rx = face.mRadiusX;
    const float low = face.mRadiusY * reach;
    const float high = face.mRadiusY * opening;
    const Shape beard = Path({c.x - rx, c.y})
                            .cubicTo({c.x - 0.96f * rx, c.y + 0.65f * low}, {c.x - 0.45f * rx, c.y + 0.95f * low}, {c.x, c.y + low})
                            .cubicTo({c.x + 0.45f * rx, c.y + 0.95f * low}, {c.x + 0.96f * rx, c.y + 0.65f * low}, {c.x + rx, c.y})
                            .cubicTo({c.x + 0.74f * rx, c.y + 0.9f * high}, {c.x + 0.42f * rx, c.y + high}, {c.x, c.y + high})
                            .cubicTo({c.x - 0.42f * rx, c.y + high}, {c.x - 0.74f * rx, c.y + 0.9f * high}, {c.x - rx, c.y})
                            .filled();
    sketch.fill(beard, colour);
    const float moustacheY = c.y + face.mRadiusY * 0.53f;
    const float halfWidth = rx * 0.33f;
    const float halfHeight = face.mRadiusY * 0.11f;
    // The halves sit 0.31 rx from the middle and are 0.33 rx in half width, so they overlap
    // slightly and join under the nose.
    sketch.fill(Shape::ellipse({c.x - rx * 0.31f, moustacheY}, halfWidth, halfHeight) |
                    Shape::ellipse({c.x + rx * 0.31f, moustacheY}, halfWidth, halfHeight),
                colour.shaded(0.85f));
}

void paintNeck(Sketch& sketch, const FaceStyle& face, float bottom) {
    const float halfWidth = face.mRadiusX * 0.42f;
    const float top = face.mCentre.y + face.mRadiusY * 0.6f;
    sketch.fill(Shape::roundedBox({face.mCentre.x - halfWidth, top, face.mCentre.x + halfWidth, bottom},
                                  halfWidth * 0.4f),
                face.mSkin.shaded(0.86f));
}

void paintFace(Sketch& sketch, const FaceStyle& face) {
    const Point c = face.mCentre;
    const float rx = face.mRadiusX;
    const float ry = face.mRadiusY;
    if (face.mEars) {
        // Ears come before the head so that its ellipse covers their inner halves.
        for (const float side : {-1.0f, 1.0f}) {
            sketch.fill(Shape::ellipse({c.x + side * rx * 0.98f, c.y + ry * 0.08f}, rx * 0.2f, ry * 0.24f),
                        face.mSkin.shaded(0.92f));
        }
    }
    sketch.fill(Shape::ellipse(c, rx, ry),
                sketch.radial({c.x - rx * 0.3f, c.y - ry * 0.35f}, ry * 1.5f, face.mSkin.shaded(1.04f),
                              face.mSkin.shaded(0.9f)));

    const float eyeY = c.y - ry * 0.05f;
    const float eyeX = rx * 0.42f;
    for (const float side : {-1.0f, 1.0f}) {
        const Point eye{c.x + side * eyeX, eyeY};
        sketch.fill(Shape::ellipse(eye, rx * 0.15f, ry * 0.13f), WHITE);
        sketch.fill(Shape::circle({eye.x, eye.y + ry * 0.01f}, rx * 0.1f), colours::INK);
        // The glint's offset ignores `side`, so both eyes catch the light from the same direction.
        sketch.fill(Shape::circle({eye.x + rx * 0.03f, eye.y - ry * 0.03f}, rx * 0.035f), WHITE.withAlpha(0.9f));
        const float browY = eyeY - ry * 0.24f;
        // The inner end lies lower than the outer one, which lifts the brows outwards.
        sketch.fill(Shape::capsule({eye.x - side * rx * 0.16f, browY + ry * 0.02f},
                                   {eye.x + side * rx * 0.16f, browY - ry * 0.03f}, ry * 0.06f),
                    colours::INK.withAlpha(0.75f));
        if (face.mLashes) {
            sketch.fill(Shape::capsule({eye.x + side * rx * 0.13f, eye.y - ry * 0.1f},
                                       {eye.x + side * rx * 0.22f, eye.y - ry * 0.17f}, ry * 0.045f),
                        colours::INK);
        }
        sketch.fill(Shape::circle({c.x + side * rx * 0.55f, c.y + ry * 0.3f}, rx * 0.17f),
                    Rgba::bytes(240, 110, 110, 0.28f));
    }
    // Nose: a short shaded stroke.
    sketch.fill(Shape::capsule({c.x + rx * 0.02f, c.y + ry * 0.02f}, {c.x - rx * 0.05f, c.y + ry * 0.27f}, rx * 0.1f),
                face.mSkin.shaded(0.8f));
    const float mouthY = c.y + ry * 0.5f;
    // A smile of 0 gives half width 0.3 rx and no sag; 2 gives 0.46 rx and a sag of 0.2 ry.
    const float halfWidth = rx * (0.3f + 0.08f * face.mSmile);
    sketch.fill(Shape::polyline(mouthCurve({c.x, mouthY}, halfWidth, ry * 0.1f * face.mSmile), ry * 0.08f),
                face.mLips);
}

} // namespace velmora::scenes::art
