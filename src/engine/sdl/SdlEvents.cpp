/*
 * Translates one SDL event at a time into at most one engine event, with translate as the entry
 * and the small helpers building the results. The held mouse button, the tracked finger and the
 * paused flag carry over between calls, so events must be passed in the order they arrived. That
 * state filters out repeats: presses and releases come in pairs, and so do pause and resume.
 */
#include "engine/sdl/SdlEvents.h"

#include <cstring>

namespace velmora::engine {

std::optional<InputEvent> SdlEvents::pointer(InputEventKind kind, Vector2 windowPoint,
                                             const Letterbox& window) {
    return InputEvent{kind, window.toReference(windowPoint)};
}

// Minimising the window and sending the app to the background share this one flag. If both are
// reported in a row, the first gives Pause and the second gives nothing.
std::optional<InputEvent> SdlEvents::pause(bool paused) {
    if (paused == mPaused) {
        return std::nullopt; // restoring a window that was only maximised, and the like
    }
    mPaused = paused;
    return InputEvent{paused ? InputEventKind::Pause : InputEventKind::Resume, {}};
}

// Handles just the keys that produce no typed text; letters and digits reach the engine through
// SDL_TEXTINPUT, so reporting them here too would double them.
std::optional<InputEvent> SdlEvents::editingKey(const SDL_KeyboardEvent& key) {
    InputEvent event{InputEventKind::KeyDown, {}};
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        event.mKey = Key::Backspace; // held down, it repeats
        return event;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (key.repeat != 0) {
            return std::nullopt;
        }
        event.mKey = Key::Enter;
        return event;
    default:
        return std::nullopt;
    }
}

std::optional<InputEvent> SdlEvents::translate(const SDL_Event& event, const Letterbox& window) {
    // A finger at share 0.25 in a window 800 points wide lands at x = 200, the same unit as a
    // mouse position, so both can go through pointer.
    const auto touchPoint = [&](const SDL_TouchFingerEvent& finger) {
        return Vector2{finger.x * static_cast<float>(window.mWidth),
                       finger.y * static_cast<float>(window.mHeight)};
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events; the mouse copies SDL may make of them are
        // dropped so a touch is not a double press.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Drops a button event that changes nothing, such as a release whose press was never seen.
        if (down == mMouseHeld) {
            return std::nullopt;
        }
        mMouseHeld = down;
        return pointer(down ? InputEventKind::PointerDown : InputEventKind::PointerUp,
                       {static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                       window);
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt;
        }
        // Moves are reported whether or not the button is held.
        return pointer(InputEventKind::PointerMove,
                       {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                       window);
    case SDL_FINGERDOWN:
        if (mFinger.has_value()) {
            return std::nullopt; // one pointer: later fingers are ignored
        }
        mFinger = event.tfinger.fingerId;
        return pointer(InputEventKind::PointerDown, touchPoint(event.tfinger), window);
    case SDL_FINGERMOTION:
        // An empty optional is unequal to every id, so this also drops motion while no finger is
        // tracked.
        if (mFinger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        return pointer(InputEventKind::PointerMove, touchPoint(event.tfinger), window);
    case SDL_FINGERUP:
        if (mFinger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        // A second finger still on the screen does not take over; its motion and release are
        // dropped, and the next finger to go down becomes the pointer.
        mFinger.reset();
        return pointer(InputEventKind::PointerUp, touchPoint(event.tfinger), window);
    case SDL_KEYDOWN:
        // Repeats of a held Escape fall through to editingKey, which returns nothing for them, so
        // one press is one BackKey.
        if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                      event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
            return InputEvent{InputEventKind::BackKey, {}};
        }
        return editingKey(event.key);
    case SDL_TEXTINPUT: {
        InputEvent typed{InputEventKind::TextInput, {}};
        // SDL ends the text within its fixed buffer; a text without an end is dropped.
        const std::size_t length = ::strnlen(event.text.text, sizeof(event.text.text));
        if (length == 0 || length == sizeof(event.text.text)) {
            return std::nullopt;
        }
        // The text is UTF-8, so one typed character can be several bytes.
        typed.mText.assign(event.text.text, length);
        return typed;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            return pause(true);
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back maximised, so this too ends a pause.
        case SDL_WINDOWEVENT_MAXIMIZED:
            return pause(false);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return InputEvent{InputEventKind::FocusGained, {}};
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return InputEvent{InputEventKind::FocusLost, {}};
        default:
            return std::nullopt;
        }
    case SDL_APP_WILLENTERBACKGROUND:
        return pause(true);
    case SDL_APP_DIDENTERFOREGROUND:
        return pause(false);
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return InputEvent{InputEventKind::Quit, {}};
    default:
        return std::nullopt;
    }
}

} // namespace velmora::engine
