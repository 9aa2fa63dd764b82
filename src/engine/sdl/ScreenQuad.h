// Where a rectangle of a scene object lands in the window. The drawing walk carries each
// object's world placement down the tree (the same composition the scene object uses for
// its world position: the parent's scale applies in the parent's frame, then its turn),
// and a rectangle in an object's local units becomes a quad in window pixels: a centre
// and the two half-extent axes, which stay at right angles for turns about the view axis
// and flips about the vertical axis, the turns a 2D table uses.
#pragma once

#include "engine/Rotation.h"
#include "engine/Vector.h"
#include "engine/WorldPlacement.h"
#include "engine/sdl/Letterbox.h"

#include <vector>

namespace velmora::engine {

class SceneObject;

// A quad in window pixels (y down): the point for local unit coordinates (u, v) in
// [-0.5, 0.5] (v up) is mCentre + mAxisX * 2u + mAxisY * 2v.
struct ScreenQuad {
    Vector2 mCentre;
    Vector2 mAxisX; // half the rectangle's width, turned and scaled
    Vector2 mAxisY; // half its height, pointing to the rectangle's top

    Vector2 at(Vector2 unit) const {
        return mCentre + mAxisX * (2.0f * unit.x) + mAxisY * (2.0f * unit.y);
    }
};

// A rectangle of `size` local units centred at `centre` (local units) on an object placed
// at `placement`, in the letterboxed window. The flip about the vertical axis squeezes the
// width by |cos|; the depth of the turn is dropped.
ScreenQuad projectRect(const WorldPlacement& placement, Vector2 centre, Vector2 size,
                       const Letterbox& letterbox);

// The same quad as an upright box turned about its centre, the form a blit with rotation
// takes: width, height, and the clockwise turn on screen in degrees. The turn follows the
// rectangle's vertical axis, so a card turned face over about its vertical axis still
// reads the right way up.
struct TurnedBox {
    Vector2 mCentre;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mAngle = 0.0f;

    bool isEmpty() const { return !(mWidth > 0.0f) || !(mHeight > 0.0f); }
};
TurnedBox turnedBox(const ScreenQuad& quad);

// The outline of a radial fill that starts at the top and runs clockwise over `amount` of
// the turn (0..1), in local unit coordinates: the start on the top edge, the corners
// passed, then the end point. With the centre it makes a triangle fan. Empty for amounts
// of 0 or less; the whole square's outline for 1 or more.
std::vector<Vector2> radialFillOutline(float amount);

// The same sector as at most two convex polygons (each starting at the centre): the
// right half up to the bottom, and the rest, so a scanline filler draws it without seams
// between many triangles.
std::vector<std::vector<Vector2>> radialFillPolygons(float amount);

} // namespace velmora::engine
