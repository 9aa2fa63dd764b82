// Turns SDL's events into the engine's input events: the left mouse button and the first
// finger on a touch screen as the one pointer (in reference units, through the window's
// letterbox), Escape and the Android back key as the back key, typed text and the
// Backspace and Enter keys as text input, minimising and restoring
// the window (or the app going to the background and back) as pause and resume, focus as
// focus, and closing the window as quit.
#pragma once

#include "engine/Input.h"
#include "engine/sdl/Letterbox.h"

#include <SDL.h>

#include <optional>

namespace velmora::engine {

class SdlEvents {
public:
    // `window` maps window points (the units of mouse events) to reference units; touch
    // positions, which SDL gives as shares of the window, are scaled to it first. Empty
    // for events the engine does not take.
    std::optional<InputEvent> translate(const SDL_Event& event, const Letterbox& window);

    bool paused() const { return mPaused; }

private:
    std::optional<InputEvent> pointer(InputEventKind kind, Vector2 windowPoint,
                                      const Letterbox& window);
    std::optional<InputEvent> pause(bool paused);
    std::optional<InputEvent> editingKey(const SDL_KeyboardEvent& key);

    std::optional<SDL_FingerID> mFinger; // the finger that acts as the pointer
    bool mMouseHeld = false;
    bool mPaused = false;
};

} // namespace velmora::engine
