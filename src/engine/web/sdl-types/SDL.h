// The page has no SDL. The software painter's pixel code (engine/sdl/Rasterizer,
// SoftwarePainter, SdlRenderer) speaks in SDL's plain value types, so the page gives it
// these: the same names and layouts for the rectangles, colours and the 32-bit ARGB surface
// it draws into, and the handful of surface calls it makes (SdlTypes.cpp). Nothing here
// opens a window or a device.
#pragma once

#include <cstdint>

using Uint8 = std::uint8_t;
using Uint32 = std::uint32_t;
using Sint16 = std::int16_t;

enum SDL_bool { SDL_FALSE = 0, SDL_TRUE = 1 };

struct SDL_Point {
    int x;
    int y;
};

struct SDL_Rect {
    int x;
    int y;
    int w;
    int h;
};

struct SDL_Color {
    Uint8 r;
    Uint8 g;
    Uint8 b;
    Uint8 a;
};

inline constexpr Uint32 SDL_PIXELFORMAT_ARGB8888 = 0x16362004u;

struct SDL_PixelFormat {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
};

struct SDL_Surface {
    SDL_PixelFormat* format;
    int w;
    int h;
    int pitch;
    void* pixels;
};

// Only ever held by pointers the page never makes.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth,
                                            Uint32 format);
void SDL_FreeSurface(SDL_Surface* surface);
int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* area, Uint32 colour);
Uint32 SDL_MapRGBA(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
SDL_bool SDL_IntersectRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result);
inline void SDL_DestroyWindow(SDL_Window*) {}
inline void SDL_DestroyRenderer(SDL_Renderer*) {}
inline void SDL_DestroyTexture(SDL_Texture*) {}
