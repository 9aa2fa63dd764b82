#include "engine/sdl/SdlClipboard.h"

#include <SDL.h>

namespace velmora::engine {

void SdlClipboard::setText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

std::string SdlClipboard::text() const {
    char* copied = SDL_GetClipboardText(); // an empty string, never null, on failure
    std::string result = copied != nullptr ? copied : "";
    SDL_free(copied);
    return result;
}

} // namespace velmora::engine
