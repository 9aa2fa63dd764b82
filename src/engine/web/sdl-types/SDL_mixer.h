// See SDL.h here: the page plays sounds through Web Audio (WebAudioSource.cpp), so the
// sample handle is only a name.
#pragma once

#include "SDL.h"

struct Mix_Chunk;
inline void Mix_FreeChunk(Mix_Chunk*) {}
