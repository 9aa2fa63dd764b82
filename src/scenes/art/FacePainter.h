// A stylised face (head, ears, eyes, brows, nose, mouth, cheeks) shared by the court
// figures, the joker and the avatars, so every character is drawn in one hand.
#pragma once

#include "scenes/art/Sketch.h"

namespace velmora::scenes::art {

struct FaceStyle {
    Point mCentre;          // middle of the head, design units
    float mRadiusX = 19.0f; // half the head's width
    float mRadiusY = 23.0f; // half its height
    Rgba mSkin;
    Rgba mLips;              // mouth colour (lipstick on some faces)
    float mSmile = 1.0f;     // 0 a straight mouth, 1 a smile, 2 a wide grin
    bool mLashes = false;    // a stroke above each eye
    bool mEars = true;
};

void paintFace(Sketch& sketch, const FaceStyle& face);

// A full beard round the jaw reaching `reach` below the head's middle, open above
// `opening` (around the mouth), with a moustache; both in radii of the head's height.
void paintBeard(Sketch& sketch, const FaceStyle& face, Rgba colour, float reach, float opening);

// The neck under a head, in a shade of the skin.
void paintNeck(Sketch& sketch, const FaceStyle& face, float bottom);

} // namespace velmora::scenes::art
