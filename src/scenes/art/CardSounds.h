// The three card sounds, synthesised at start (44.1 kHz mono, 16-bit, a fraction of a
// second each): the deal's flick (a short burst of band-passed noise), the draw's slide
// (noise whose brightness rises and falls) and the drop's tap (a low knock with a click).
// Each is normalised well below full scale and faded at its ends, so none clicks or clips.
#pragma once

#include "engine/AudioClipLibrary.h"

namespace velmora::scenes::art {

inline constexpr int CARD_SOUND_RATE = 44100;
// The loudest sample of every clip, as a fraction of full scale.
inline constexpr float CARD_SOUND_PEAK = 0.6f;

engine::AudioClip synthesiseDealSound();
engine::AudioClip synthesiseDrawSound();
engine::AudioClip synthesiseDropSound();

} // namespace velmora::scenes::art
