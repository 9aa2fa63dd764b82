/*
 * Turns posted input events into calls on scene components. post() only queues; deliver() works
 * through the queue in order: pointer events drive a press, move, release sequence that ends as a
 * drag or a tap, text goes to the component in focus, and the back key and app events can reach
 * handlers across the scene. Targets are kept as weak handles and checked by live() before a call,
 * since an earlier handler may have destroyed or disabled them. Handlers run inside safely(), so
 * one that throws does not stop the remaining events.
 */
#include "engine/Input.h"

#include "engine/App.h"
#include "engine/HitTest.h"
#include "engine/PointerHandlers.h"

#include <cmath>
#include <exception>

namespace velmora::engine {

namespace {

// The nearest active, enabled component implementing T on the object or its parents.
template <typename T> Component* handlerAbove(SceneObject* object) {
    // The innermost object wins, then its first matching component. Returning the component rather
    // than the T lets press() keep it in a handle.
    for (SceneObject* at = object; at != nullptr; at = at->parent()) {
        for (const auto& component : at->components()) {
            if (component->isActiveAndEnabled() && dynamic_cast<T*>(component.get()) != nullptr) {
                return component.get();
            }
        }
    }
    return nullptr;
}

template <typename T> T* live(const Handle<Component>& handle) {
    Component* component = handle.get();
    if (component == nullptr || !component->isActiveAndEnabled()) {
        return nullptr;
    }
    return dynamic_cast<T*>(component);
}

} // namespace

Input::Input(App& app) : mApp(app) {}

void Input::post(InputEvent event) {
    mPosted.push_back(event);
}

template <typename Call> void Input::safely(const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        mApp.log().error("{} handler threw: {}", what, error.what());
    } catch (...) {
        mApp.log().error("{} handler threw", what);
    }
}

void Input::deliver() {
    // Stays set until the next call, so code that polls the flag has that long to see it.
    mBackKeyPressed = false;
    // Events posted by a handler land in mPosted and wait for the next call. mBatch must be
    // emptied at the end, or the next swap would put handled events back in the queue.
    mBatch.swap(mPosted);
    for (const InputEvent& event : mBatch) {
        switch (event.mKind) {
        case InputEventKind::PointerDown:
            press(event.mPosition);
            break;
        case InputEventKind::PointerMove:
            move(event.mPosition);
            break;
        case InputEventKind::PointerUp:
            release(event.mPosition);
            break;
        case InputEventKind::BackKey:
            backKey();
            break;
        case InputEventKind::TextInput:
        case InputEventKind::KeyDown:
            text(event);
            break;
        case InputEventKind::Pause:
        case InputEventKind::Resume:
        case InputEventKind::FocusGained:
        case InputEventKind::FocusLost:
        case InputEventKind::Quit:
            appEvent(event.mKind);
            break;
        }
    }
    mBatch.clear();
}

void Input::press(Vector2 position) {
    if (mHeld) {
        release(position); // a lost release: close the previous press first
    }
    mPointer = position;
    mPressPosition = position;
    mHeld = true;
    mDragging = false;
    SceneObject* top = hitTest(mApp.scene(), position);
    // Looked up separately, so a button inside a draggable list can take the tap while the list
    // takes the drag.
    mDragTarget = handlerAbove<DragHandler>(top);
    mTapTarget = handlerAbove<TapHandler>(top);
}

void Input::move(Vector2 position) {
    // Built before mPointer is updated, because the delta runs from the last known position, not
    // from the press.
    const PointerEvent event{position, position - mPointer, mPressPosition};
    mPointer = position;
    if (!mHeld) {
        return;
    }
    if (!mDragging) {
        const Vector2 travel = position - mPressPosition;
        // Straight-line distance from the press: with a threshold of 10, a travel of (6, 7) is
        // about 9.2 and still waits, while (6, 8) is exactly 10 and starts the drag.
        if (std::hypot(travel.x, travel.y) < mDragThreshold) {
            return;
        }
        mDragging = true;
        mTapTarget.reset(); // a drag is never a tap
        if (auto* handler = live<DragHandler>(mDragTarget)) {
            safely("begin drag", [&] { handler->onBeginDrag(event); });
        }
    }
    // The move that starts a drag sends onDrag too, with the same event.
    if (auto* handler = live<DragHandler>(mDragTarget)) {
        safely("drag", [&] { handler->onDrag(event); });
    }
}

void Input::release(Vector2 position) {
    if (!mHeld) {
        return;
    }
    const PointerEvent event{position, position - mPointer, mPressPosition};
    mPointer = position;
    mHeld = false;
    if (mDragging) {
        mDragging = false;
        if (auto* handler = live<DragHandler>(mDragTarget)) {
            safely("end drag", [&] { handler->onEndDrag(event); });
        }
    } else if (auto* handler = live<TapHandler>(mTapTarget)) {
        Component* atRelease = handlerAbove<TapHandler>(hitTest(mApp.scene(), position));
        // Press and release must lead to the same component: pressing one button and letting go
        // over another taps neither.
        if (atRelease == mTapTarget.get()) {
            safely("tap", [&] { handler->onTap(event); });
        }
    }
    mDragTarget.reset();
    mTapTarget.reset();
}

void Input::backKey() {
    mBackKeyPressed = true;
    // A usable focus takes the key alone. If it is gone, disabled or no BackKeyHandler, the
    // hearers in the scene get it instead.
    if (Component* focus = mBackKeyFocus.get(); focus != nullptr && focus->isActiveAndEnabled()) {
        if (auto* handler = dynamic_cast<BackKeyHandler*>(focus)) {
            safely("back key", [&] { handler->onBackKey(); });
            return;
        }
    }
    // mHearers is shared with appEvent(), so a handler called from either loop must not call
    // deliver().
    mHearers.clear();
    mApp.scene().collect<BackKeyHandler>(mHearers);
    for (const auto& hearer : mHearers) {
        if (auto* handler = live<BackKeyHandler>(hearer)) {
            safely("back key", [&] { handler->onBackKey(); });
        }
    }
}

void Input::setTextFocus(Component* component) {
    mTextFocus = component;
}

Component* Input::textFocus() const {
    return mTextFocus.get();
}

void Input::setBackKeyFocus(Component* component) {
    mBackKeyFocus = component;
}

Component* Input::backKeyFocus() const {
    return mBackKeyFocus.get();
}

void Input::text(const InputEvent& event) {
    auto* handler = live<TextInputHandler>(mTextFocus);
    // Without a live focus the event is dropped, not kept for later.
    if (handler == nullptr) {
        return;
    }
    if (event.mKind == InputEventKind::TextInput) {
        safely("text input", [&] { handler->onTextInput(event.mText); });
    } else {
        safely("key", [&] { handler->onKeyDown(event.mKey); });
    }
}

void Input::appEvent(InputEventKind kind) {
    // Quit goes to the app alone; the AppEventHandlers are not told here.
    if (kind == InputEventKind::Quit) {
        mApp.quit();
        return;
    }
    mHearers.clear();
    mApp.scene().collect<AppEventHandler>(mHearers);
    for (const auto& hearer : mHearers) {
        auto* handler = live<AppEventHandler>(hearer);
        if (handler == nullptr) {
            continue;
        }
        safely("app event", [&] {
            switch (kind) {
            case InputEventKind::Pause:
                handler->onApplicationPause(true);
                break;
            case InputEventKind::Resume:
                handler->onApplicationPause(false);
                break;
            case InputEventKind::FocusGained:
                handler->onApplicationFocus(true);
                break;
            case InputEventKind::FocusLost:
                handler->onApplicationFocus(false);
                break;
            default:
                break;
            }
        });
    }
}

} // namespace velmora::engine
