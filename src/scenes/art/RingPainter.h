// Rings round a seat's picture and the waiting spinner: the turn timer's ring (white, the
// backend fills it clockwise and the image colours it), the turn ring (a gold glow that
// brightens towards one side, so its slow turning shows), and the spinner (a circle of
// dots fading round, turned by the panel that shows it).
#pragma once

#include "engine/SpriteLibrary.h"

namespace velmora::scenes::art {

engine::Sprite paintTimerRing(int size);
engine::Sprite paintTurnRing(int size);
engine::Sprite paintSpinner(int size);
// The plate behind a seat's picture: a dark disc with a gold rim.
engine::Sprite paintPictureMount(int size);

} // namespace velmora::scenes::art
