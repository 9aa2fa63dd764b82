/*
 * Runs the engine's input and drawing on a canvas. Browser callbacks turn page events into
 * InputEvents that wait in mPending until pollEvents hands them over, while present has the scene
 * painted into an ARGB surface, reorders its bytes and puts them on the canvas. Mouse and touch
 * share one press state and one conversion from CSS pixels to reference coordinates. attach has to
 * come first: it registers the callbacks and finds the sprite library, without which present draws
 * nothing.
 */
#include "engine/web/WebBackend.h"

#include "engine/App.h"
#include "engine/AudioClipLibrary.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SoftwarePainter.h"
#include "engine/web/WebAudioSource.h"
#include "engine/web/WebClipboard.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

namespace velmora::engine {

namespace {

// A frame longer than this (a tab that slept, a debugger stop) counts as this long, so the
// game's timers do not leap.
constexpr double LONGEST_FRAME = 0.25;
// How often a hidden page steps (browsers slow the timers of hidden tabs to about once a
// second anyway).
constexpr int HIDDEN_STEP_MS = 250;

// Copies the painter's ARGB pixels into R, G, B, A order and puts them on the canvas.
EM_JS(void, putFrameOnCanvas, (const char* selector, const std::uint8_t* pixels, int width,
                               int height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) {
        return;
    }
    if (!canvas.velmoraContext) {
        canvas.velmoraContext = canvas.getContext("2d", {alpha: false});
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.velmoraContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

WebBackend* backendOf(void* user) {
    return static_cast<WebBackend*>(user);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // Only button 0 presses; the other buttons are left to the browser. Moves pass whatever button
    // they report.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    const InputEventKind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEventKind::PointerDown
                                : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEventKind::PointerUp
                                                                   : InputEventKind::PointerMove;
    backendOf(user)->pointer(kind, event->targetX, event->targetY);
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    // A cancelled touch takes the last case and counts as a lift, so a press does not stay held
    // when the browser takes the touch over.
    const InputEventKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEventKind::PointerDown
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEventKind::PointerMove
                                                                     : InputEventKind::PointerUp;
    for (int at = 0; at < event->numTouches; ++at) {
        const EmscriptenTouchPoint& point = event->touches[at];
        // The list also holds fingers that are merely resting on the page; only changed ones
        // belong to this event.
        if (point.isChanged) {
            backendOf(user)->touch(kind, point.identifier, point.targetX, point.targetY);
        }
    }
    return EM_TRUE; // no page scrolling, and no mouse events made up from the touch
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void* user) {
    WebBackend& backend = *backendOf(user);
    const std::string_view key = event->key;
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") {
        // Repeats of a held key are consumed without a second back step.
        if (!event->repeat) {
            backend.post(InputEvent{InputEventKind::BackKey, {}});
        }
        return EM_TRUE;
    }
    // A held Backspace is posted again at each repeat. A repeated Enter falls through, and at five
    // bytes its name is too long to count as typed text below.
    if (key == "Backspace" || (key == "Enter" && !event->repeat)) {
        InputEvent editing{InputEventKind::KeyDown, {}};
        editing.mKey = key == "Enter" ? Key::Enter : Key::Backspace;
        backend.post(std::move(editing));
        return EM_TRUE;
    }
    // A key that types one character (its name is that character, up to 4 UTF-8 bytes).
    const bool typed = !key.empty() && key.size() <= 4 &&
                       (key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0xC0) &&
                       !event->ctrlKey && !event->metaKey && !event->altKey;
    // The first byte parts a character such as é (0xC3 0xA9, accepted) from key names such as Tab
    // or F1, which begin with an ASCII byte and are longer than one.
    if (typed) {
        InputEvent text{InputEventKind::TextInput, {}};
        text.mText = std::string(key);
        backend.post(std::move(text));
    }
    // Typed and unhandled keys keep their browser default, so the browser's own shortcuts go on
    // working.
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    backendOf(user)->visible(!event->hidden);
    return EM_FALSE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    backendOf(user)->post(InputEvent{
        type == EMSCRIPTEN_EVENT_FOCUS ? InputEventKind::FocusGained : InputEventKind::FocusLost,
        {}});
    return EM_FALSE;
}

} // namespace

WebBackend::WebBackend(WebBackendOptions options) : mOptions(std::move(options)) {
    // One band thread: the page has no threads to give the painter.
    mPainter = std::make_unique<SoftwarePainter>(nullptr, mLog, mOptions.mFonts, 1);
    mDrawing = std::make_unique<SdlRenderer>(*mPainter);
    mLastTime = emscripten_get_now();
}

// The callbacks carry a raw pointer to this object, so each registration made in listen is
// withdrawn here; a new one there needs its partner here.
WebBackend::~WebBackend() {
    const char* canvas = mOptions.mCanvas.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    // The renderer was built on a reference to the painter, so it goes first.
    mDrawing.reset();
    mPainter.reset();
}

void WebBackend::attach(App& app) {
    mSprites = &app.context<SpriteLibrary>();
    Log& appLog = app.log();
    mLog.forwardTo(appLog);
    // The cast gives null when the app runs with another kind of audio source, which then gets no
    // library from here.
    mAudio = dynamic_cast<WebAudioSource*>(&app.audio());
    if (mAudio != nullptr) {
        mAudio->attach(app.context<AudioClipLibrary>(), appLog);
    }
    listen();
}

void WebBackend::listen() {
    const char* canvas = mOptions.mCanvas.c_str();
    emscripten_set_mousedown_callback(canvas, this, true, onMouse);
    emscripten_set_mousemove_callback(canvas, this, true, onMouse);
    emscripten_set_mouseup_callback(canvas, this, true, onMouse);
    emscripten_set_touchstart_callback(canvas, this, true, onTouch);
    emscripten_set_touchmove_callback(canvas, this, true, onTouch);
    emscripten_set_touchend_callback(canvas, this, true, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, true, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_visibilitychange_callback(this, true, onVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onFocus);
}

double WebBackend::frameDelta() {
    const double now = emscripten_get_now();
    // Milliseconds become seconds: 16 ms gives 0.016, while 3000 ms is cut to 0.25. Since
    // mLastTime still moves to the real time, the excess is dropped and not caught up later. Each
    // call uses up the time since the one before, so a frame should ask once.
    const double delta = std::clamp((now - mLastTime) / 1000.0, 0.0, LONGEST_FRAME);
    mLastTime = now;
    return delta;
}

// The size of the canvas's backing store, not its CSS size. It is at least 1 by 1, so toCanvasCss
// can divide by it and present does not ask for an empty surface.
Vector2 WebBackend::screenSize() const {
    int width = 0;
    int height = 0;
    emscripten_get_canvas_element_size(mOptions.mCanvas.c_str(), &width, &height);
    return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

void WebBackend::pointer(InputEventKind kind, double cssX, double cssY) {
    if (kind != InputEventKind::PointerMove) {
        const bool down = kind == InputEventKind::PointerDown;
        // A press while one is held, or a release while none is, is dropped, so presses and
        // releases from mouse and touch reach the queue in turn.
        if (down == mMouseHeld) {
            return;
        }
        mMouseHeld = down;
    }
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(mOptions.mCanvas.c_str(), &cssWidth, &cssHeight);
    const Vector2 pixels = screenSize();
    // A canvas 400 CSS pixels wide with 800 pixels behind it gives 2, so a click at 100 lands on
    // pixel 200. A canvas with no CSS size falls back to 1 and avoids a division by zero.
    const float perCssX = cssWidth > 0.0 ? pixels.x / static_cast<float>(cssWidth) : 1.0f;
    const float perCssY = cssHeight > 0.0 ? pixels.y / static_cast<float>(cssHeight) : 1.0f;
    const Vector2 window{static_cast<float>(cssX) * perCssX, static_cast<float>(cssY) * perCssY};
    mPending.push_back(InputEvent{kind, mDrawing->letterbox().toReference(window)});
}

void WebBackend::touch(InputEventKind kind, long finger, double cssX, double cssY) {
    if (kind == InputEventKind::PointerDown) {
        if (mFinger) {
            return; // one pointer: later fingers are ignored
        }
        mFinger = finger;
    } else if (mFinger != finger) {
        // An empty mFinger differs from any number, so moves and lifts end here too when no finger
        // is followed.
        return;
    }
    if (kind == InputEventKind::PointerUp) {
        // The next finger to go down can now take over; one already resting on the page stays
        // ignored until it lifts and presses again.
        mFinger.reset();
    }
    // Touches share the mouse's press state, so a touch and a click never overlap.
    pointer(kind, cssX, cssY);
}

void WebBackend::visible(bool shown) {
    // A repeated report of the same state is dropped, so Pause and Resume alternate.
    if (shown == !mHidden) {
        return;
    }
    mHidden = !shown;
    mPending.push_back(InputEvent{mHidden ? InputEventKind::Pause : InputEventKind::Resume, {}});
    // A hidden tab gets no animation frames: steps on a timer keep the room connection
    // served and the pause heard while it is away.
    emscripten_set_main_loop_timing(mHidden ? EM_TIMING_SETTIMEOUT : EM_TIMING_RAF,
                                    mHidden ? HIDDEN_STEP_MS : 1);
}

// Hands the events over in the order they came. They are moved from, so the list must be cleared
// before the next poll or emptied events would be posted again.
void WebBackend::pollEvents(Input& input) {
    for (InputEvent& event : mPending) {
        input.post(std::move(event));
    }
    mPending.clear();
}

void WebBackend::present(const SceneTree& scene) {
    if (mSprites == nullptr || mHidden) {
        return;
    }
    const double started = emscripten_get_now();
    const Vector2 size = screenSize();
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    // The surface is made at the first frame and again when the page resizes the canvas. The
    // painter must then be given the new one, as the reset frees the old, and mCanvasPixels must
    // grow or shrink with it because show writes four bytes for each pixel. After a failure mFrame
    // is empty, so the next frame tries again.
    if (!mFrame || mFrame->w != width || mFrame->h != height) {
        mFrame.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!mFrame) {
            mLog.error("page: no frame of {} x {}", width, height);
            return;
        }
        mPainter->setSurface(mFrame.get());
        mCanvasPixels.resize(static_cast<std::size_t>(width) * height * 4);
    }
    mDrawing->draw(scene, *mSprites);
    show();
    mLastDraw = emscripten_get_now() - started;
}

void WebBackend::show() {
    const auto* source = static_cast<const std::uint32_t*>(mFrame->pixels);
    std::uint8_t* target = mCanvasPixels.data();
    // Reading the pixels as one run relies on rows lying end to end, with a pitch of exactly w *
    // 4.
    const std::size_t count = static_cast<std::size_t>(mFrame->w) * mFrame->h;
    for (std::size_t at = 0; at < count; ++at) {
        const std::uint32_t argb = source[at];
        // Each cast keeps the low byte after the shift: 0xFF336699 gives 0x33, 0x66, 0x99. The
        // painter's alpha is left out and the canvas gets opaque pixels.
        target[0] = static_cast<std::uint8_t>(argb >> 16);
        target[1] = static_cast<std::uint8_t>(argb >> 8);
        target[2] = static_cast<std::uint8_t>(argb);
        target[3] = 255;
        target += 4;
    }
    putFrameOnCanvas(mOptions.mCanvas.c_str(), mCanvasPixels.data(), mFrame->w, mFrame->h);
}

// The way back from pointer: reference to canvas pixels through the letterbox, then to CSS pixels.
// With 800 pixels shown 400 CSS pixels wide, pixel 200 gives 100.
Vector2 WebBackend::toCanvasCss(Vector2 reference) const {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(mOptions.mCanvas.c_str(), &cssWidth, &cssHeight);
    const Vector2 pixels = screenSize();
    const Vector2 window = mDrawing->letterbox().toWindow(reference);
    return {window.x * static_cast<float>(cssWidth) / pixels.x,
            window.y * static_cast<float>(cssHeight) / pixels.y};
}

// The source is still without a library here; attach finds it again through app.audio() and
// connects it.
std::unique_ptr<AudioSource> WebBackend::createAudioSource() {
    return std::make_unique<WebAudioSource>();
}

std::unique_ptr<Clipboard> WebBackend::createClipboard() {
    return std::make_unique<WebClipboard>();
}

} // namespace velmora::engine
