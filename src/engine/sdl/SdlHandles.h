// Owning pointers for SDL's objects, so every texture, surface, font and renderer is
// released exactly once, on every path.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace velmora::engine {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

using WindowPointer = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPointer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePointer = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePointer = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPointer = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPointer = std::unique_ptr<Mix_Chunk, SdlDeleter>;

} // namespace velmora::engine
