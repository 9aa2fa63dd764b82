// The surface calls of sdl-types/SDL.h, over plain memory.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

// Keeps each surface as a heap record that points to its own format object and a zeroed pixel
// block, four bytes a pixel with no row padding. Creation takes only ARGB8888 and positive sizes
// and otherwise gives null, so the fill and the colour packing can treat a pixel as one 32-bit
// word. SDL_FreeSurface releases the three allocations, each by the call that matches how it was
// made.
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32, int width, int height, int, Uint32 format) {
    if (width <= 0 || height <= 0 || format != SDL_PIXELFORMAT_ARGB8888) {
        return nullptr;
    }
    auto* surface = new SDL_Surface{new SDL_PixelFormat{format}, width, height, width * 4,
                                    std::calloc(static_cast<std::size_t>(width) *
                                                    static_cast<std::size_t>(height),
                                                4)};
    // Freeing works on this half-made surface too, since std::free accepts null.
    if (surface->pixels == nullptr) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

void SDL_FreeSurface(SDL_Surface* surface) {
    if (surface != nullptr) {
        std::free(surface->pixels);
        delete surface->format;
        delete surface;
    }
}

Uint32 SDL_MapRGBA(const SDL_PixelFormat*, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return (Uint32{a} << 24) | (Uint32{r} << 16) | (Uint32{g} << 8) | Uint32{b};
}

SDL_bool SDL_IntersectRect(const SDL_Rect* a, const SDL_Rect* b, SDL_Rect* result) {
    const int left = std::max(a->x, b->x);
    const int top = std::max(a->y, b->y);
    const int right = std::min(a->x + a->w, b->x + b->w);
    const int bottom = std::min(a->y + a->h, b->y + b->h);
    // Rectangles that only touch share no pixel: x 0, w 10 against x 10 gives left 10 and right
    // 10, so false.
    if (right <= left || bottom <= top) {
        *result = {left, top, 0, 0};
        return SDL_FALSE;
    }
    *result = {left, top, right - left, bottom - top};
    return SDL_TRUE;
}

int SDL_FillRect(SDL_Surface* surface, const SDL_Rect* area, Uint32 colour) {
    SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect filled = whole;
    // Clipping keeps the row writes inside the pixel block.
    if (area != nullptr && SDL_IntersectRect(area, &whole, &filled) == SDL_FALSE) {
        return 0;
    }
    for (int y = filled.y; y < filled.y + filled.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              y * surface->pitch);
        std::fill(row + filled.x, row + filled.x + filled.w, colour);
    }
    return 0;
}
