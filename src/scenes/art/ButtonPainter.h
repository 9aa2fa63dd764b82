// Buttons: the push button of the table, the title and the dialogs (a green nine-slice
// plate that takes any size; white captions read well on it), the title's reward button
// (the same plate in amber) with its video icon, the round sound toggle and its icons.
#pragma once

#include "engine/SpriteLibrary.h"
#include "scenes/art/Rgba.h"

namespace velmora::scenes::art {

struct ButtonColours {
    Rgba mTop;
    Rgba mBottom;
    Rgba mEdge;
};

ButtonColours greenButton();
ButtonColours amberButton();

engine::Sprite paintButton(const ButtonColours& colours, int width, int height);
engine::Sprite paintRoundButton(int size);

// A white speaker with sound waves (on) or with a cross (off).
engine::Sprite paintSoundIcon(bool on, int size);

// A red player screen with a white play triangle.
engine::Sprite paintVideoIcon(int size);

} // namespace velmora::scenes::art
