// See SDL.h here: the page renders text with stb_truetype, and its font handle is defined
// and closed in StbTextRasterizer.cpp.
#pragma once

#include "SDL.h"

struct TTF_Font;
void TTF_CloseFont(TTF_Font* font);
