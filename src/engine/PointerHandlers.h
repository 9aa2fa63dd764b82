// Interfaces a component implements to receive pointer, back-key and app notifications.
// A component derives from Component and from one or more of these; the engine finds
// them by dynamic_cast when an event arrives.
#pragma once

#include "engine/Vector.h"

#include <cstdint>
#include <string_view>

namespace velmora::engine {

// Pointer positions are in reference units: the screen is 1920 x 1080, origin at its
// centre, y up, the same space as world positions.
struct PointerEvent {
    Vector2 mPosition;
    Vector2 mDelta;         // since the previous pointer event
    Vector2 mPressPosition; // where the pointer went down
};

// Receives the drags that begin on its object or on a child without a drag handler.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& event) = 0;
    virtual void onDrag(const PointerEvent& event) = 0;
    virtual void onEndDrag(const PointerEvent& event) = 0;
};

// Receives a press and release on its object (or a child) that did not turn into a drag.
class TapHandler {
public:
    virtual ~TapHandler() = default;
    virtual void onTap(const PointerEvent& event) = 0;
};

// Every active handler hears the back key (Escape on a desktop), in tree order.
class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void onBackKey() = 0;
};

// The editing keys a text field reacts to; typed characters arrive as text instead.
enum class Key : std::uint8_t { Backspace, Enter };

// Receives typed text (UTF-8, from the keyboard or an input method) and the editing keys
// while it holds the text focus (Input::setTextFocus); nobody else hears them.
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void onTextInput(std::string_view text) = 0;
    virtual void onKeyDown(Key key) = 0;
};

// App pause, focus and quit notifications, for the active components that want them.
class AppEventHandler {
public:
    virtual ~AppEventHandler() = default;
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationFocus(bool focused) { (void)focused; }
    virtual void onApplicationQuit() {}
};

} // namespace velmora::engine
