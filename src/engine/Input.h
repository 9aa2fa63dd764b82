// Pointer, back-key, text and app events: the backend posts them, the frame delivers them
// all in order (see App.h for when).
//
// A press picks the top-most object under the pointer (HitTest.h). Moving the pressed
// pointer at least the drag threshold begins a drag: onBeginDrag, then onDrag, go to
// the nearest drag handler on that object or its parents, and every later move and the
// release (onEndDrag) go to that same handler, wherever the pointer is. A release
// without a drag over the same tap handler as the press is a tap.
#pragma once

#include "engine/Handle.h"
#include "engine/PointerHandlers.h"
#include "engine/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::engine {

class App;
class Component;

enum class InputEventKind : std::uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    BackKey,
    TextInput,
    KeyDown,
    Pause,
    Resume,
    FocusGained,
    FocusLost,
    Quit,
};

struct InputEvent {
    InputEventKind mKind;
    Vector2 mPosition;         // pointer events only
    std::string mText = {};    // TextInput: the typed text, UTF-8
    Key mKey = Key::Backspace; // KeyDown
};

class Input {
public:
    explicit Input(App& app);

    void post(InputEvent event);
    // Delivers what was posted before the call.
    void deliver();

    // True during the frame that delivered a back-key press.
    bool backKeyPressed() const { return mBackKeyPressed; }
    Vector2 pointerPosition() const { return mPointer; }
    bool pointerHeld() const { return mHeld; }
    bool dragging() const { return mDragging; }

    // The component that hears typed text and editing keys (a TextInputHandler); null
    // clears the focus.
    void setTextFocus(Component* component);
    Component* textFocus() const;
    // While set (a BackKeyHandler, alive and active), only it hears the back key: a
    // full-screen view over the scene answers it instead of the scene beneath; null clears it.
    void setBackKeyFocus(Component* component);
    Component* backKeyFocus() const;

    float dragThreshold() const { return mDragThreshold; }
    void setDragThreshold(float units) { mDragThreshold = units; }

private:
    void press(Vector2 position);
    void move(Vector2 position);
    void release(Vector2 position);
    void backKey();
    void text(const InputEvent& event);
    void appEvent(InputEventKind kind);
    template <typename Call> void safely(const char* what, Call&& call);

    App& mApp;
    std::vector<InputEvent> mPosted;
    std::vector<InputEvent> mBatch;          // reused every frame
    std::vector<Handle<Component>> mHearers; // reused for broadcasts
    Vector2 mPointer;
    Vector2 mPressPosition;
    Handle<Component> mDragTarget; // at the press: the drag handler, then the drag's receiver
    Handle<Component> mTapTarget;
    Handle<Component> mTextFocus;
    Handle<Component> mBackKeyFocus;
    bool mHeld = false;
    bool mDragging = false;
    bool mBackKeyPressed = false;
    float mDragThreshold = 5.0f;
};

} // namespace velmora::engine
