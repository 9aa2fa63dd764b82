// SDL events as the engine's input: pointer positions through the letterbox, one pointer
// from mouse or first finger, the back key, typed text and editing keys, pause and resume,
// focus and quit.
#include "engine/sdl/SdlEvents.h"

#include <cstring>
#include <gtest/gtest.h>
#include <tuple>

namespace velmora::engine {
namespace {

// Feeds handmade SDL events to SdlEvents::translate and checks the engine event that comes back,
// or that none does. The small builders zero an event and fill in only the fields a case needs; no
// window or event queue is involved. Window positions pass through the letterbox given with each
// call and come out in reference units. The translator remembers the pressed button, the finger in
// charge and the paused state, so the order of calls within a test matters.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                      Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
    return event;
}

// The which field names the mouse. SDL_TOUCH_MOUSEID there marks motion that SDL made up from a
// touch.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

// Finger positions are fractions of the window from 0 to 1, not pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A repeat other than 0 marks a key press sent again because the key is held down.
SDL_Event key(SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

// Window events share one type and are told apart by a second id, which SDL stores in a single
// byte.
SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

SDL_Event plain(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The assertion guards the dereferences below it, but ends only this helper and not the test.
// Without a position given, the event must carry (0, 0).
void expectEvent(const std::optional<InputEvent>& event, InputEventKind kind,
                 Vector2 position = {}) {
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->mKind, kind);
    EXPECT_NEAR(event->mPosition.x, position.x, 0.01f);
    EXPECT_NEAR(event->mPosition.y, position.y, 0.01f);
}

class SdlEventsTest : public ::testing::Test {
protected:
    // One translator serves the whole test, and gtest builds a new fixture for each test, so no
    // pressed or paused state leaks between them.
    SdlEvents mEvents;
    // 1280 x 720 shows the reference at 2/3; a wider 1600 x 720 window has side bars.
    Letterbox mWindow = Letterbox::fit(1280, 720);
    // The height limits the scale to 720 / 1080 = 2/3. The picture is then 1280 wide, which leaves
    // (1600 - 1280) / 2 = 160 pixels on each side.
    Letterbox mWide = Letterbox::fit(1600, 720);
};

TEST_F(SdlEventsTest, MouseButtonsAndMotionAreThePointerInReferenceUnits) {
    expectEvent(mEvents.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360), mWindow),
                InputEventKind::PointerDown, {0, 0});
    expectEvent(mEvents.translate(mouseMotion(0, 0), mWindow), InputEventKind::PointerMove,
                {-960, 540});
    // Besides checking the far corner, this release frees the button; otherwise the press through
    // the wide window below would be dropped as a repeat.
    expectEvent(mEvents.translate(mouseButton(SDL_MOUSEBUTTONUP, 1280, 720), mWindow),
                InputEventKind::PointerUp, {960, -540});
    // Through the bars of a wider window.
    expectEvent(mEvents.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 0), mWide),
                InputEventKind::PointerDown, {-960, 540});
}

TEST_F(SdlEventsTest, OtherButtonsRepeatedPressesAndTouchCopiesAreDropped) {
    // The dropped events must leave no trace: if the right button or the touch copy counted as a
    // press, the first real left press below would be refused.
    EXPECT_FALSE(mEvents.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
                                   mWindow));
    EXPECT_FALSE(mEvents.translate(
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), mWindow));
    EXPECT_FALSE(mEvents.translate(mouseMotion(10, 10, SDL_TOUCH_MOUSEID), mWindow));
    EXPECT_TRUE(mEvents.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), mWindow));
    EXPECT_FALSE(mEvents.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), mWindow));
    EXPECT_TRUE(mEvents.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), mWindow));
    // A release without a press before it gives nothing, so ups and downs stay paired.
    EXPECT_FALSE(mEvents.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), mWindow));
}

TEST_F(SdlEventsTest, TheFirstFingerIsThePointer) {
    expectEvent(mEvents.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), mWindow),
                InputEventKind::PointerDown, {0, 0});
    // While finger 7 is down, the presses, moves and releases of finger 8 are ignored.
    EXPECT_FALSE(mEvents.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), mWindow));
    EXPECT_FALSE(mEvents.translate(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), mWindow));
    // 0.75 of 1280 is pixel 960, or 320 right of the middle, and 320 / (2/3) = 480. In the same
    // way 0.25 of 720 is 180 pixels above the middle, which gives 270.
    expectEvent(mEvents.translate(finger(SDL_FINGERMOTION, 7, 0.75f, 0.25f), mWindow),
                InputEventKind::PointerMove, {480, 270});
    // Lifting the other finger must not end the press that finger 7 still holds.
    EXPECT_FALSE(mEvents.translate(finger(SDL_FINGERUP, 8, 0.2f, 0.2f), mWindow));
    expectEvent(mEvents.translate(finger(SDL_FINGERUP, 7, 1.0f, 1.0f), mWindow),
                InputEventKind::PointerUp, {960, -540});
    // Now another finger may take over.
    EXPECT_TRUE(mEvents.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), mWindow));
}

TEST_F(SdlEventsTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    expectEvent(mEvents.translate(key(SDL_SCANCODE_ESCAPE), mWindow), InputEventKind::BackKey);
    expectEvent(mEvents.translate(key(SDL_SCANCODE_AC_BACK), mWindow), InputEventKind::BackKey);
    // Only the first press counts, so holding Escape does not go back again and again.
    EXPECT_FALSE(mEvents.translate(key(SDL_SCANCODE_ESCAPE, 1), mWindow)); // held down
    EXPECT_FALSE(mEvents.translate(key(SDL_SCANCODE_SPACE), mWindow));
}

// The copy stops one byte short of the buffer and the event is zeroed, so the text has an end mark
// even when a long one is cut.
SDL_Event typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

TEST_F(SdlEventsTest, TypedTextAndTheEditingKeysAreTextInput) {
    const auto text = mEvents.translate(typed("4"), mWindow);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->mKind, InputEventKind::TextInput);
    EXPECT_EQ(text->mText, "4");
    // One letter of two UTF-8 bytes must come through whole, not as two texts.
    EXPECT_EQ(mEvents.translate(typed("\xc3\xa9"), mWindow)->mText,
              "\xc3\xa9"); // an accented letter

    // Backspace passes with a repeat too, so holding it goes on deleting, while both Enter keys
    // are listed only as first presses.
    for (const auto& [scancode, repeat, expected] :
         {std::tuple{SDL_SCANCODE_BACKSPACE, 0, Key::Backspace},
          {SDL_SCANCODE_BACKSPACE, 1, Key::Backspace},
          {SDL_SCANCODE_RETURN, 0, Key::Enter},
          {SDL_SCANCODE_KP_ENTER, 0, Key::Enter}}) {
        // Names the key in a failure message, since the checks are the same for each row.
        SCOPED_TRACE(SDL_GetScancodeName(scancode));
        const auto event = mEvents.translate(key(scancode, static_cast<Uint8>(repeat)), mWindow);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->mKind, InputEventKind::KeyDown);
        EXPECT_EQ(event->mKey, expected);
    }
    EXPECT_FALSE(mEvents.translate(key(SDL_SCANCODE_RETURN, 1), mWindow))
        << "a held Enter submits once";
    EXPECT_FALSE(mEvents.translate(key(SDL_SCANCODE_4), mWindow))
        << "digits come as text, not as keys";
    // An empty text gives no event at all, not a TextInput with nothing in it.
    EXPECT_FALSE(mEvents.translate(typed(""), mWindow));

    // A text without its end inside SDL's buffer is not read past the buffer.
    SDL_Event unended{};
    unended.type = SDL_TEXTINPUT;
    // Each byte is filled, so there is no end mark. The event is dropped as a whole and not cut to
    // fit.
    std::memset(unended.text.text, '7', sizeof(unended.text.text));
    EXPECT_FALSE(mEvents.translate(unended, mWindow));
}

TEST_F(SdlEventsTest, MinimiseAndRestoreArePauseAndResumeOnce) {
    // A restore with no pause before it must not give a Resume.
    EXPECT_FALSE(mEvents.translate(windowEvent(SDL_WINDOWEVENT_RESTORED), mWindow));
    expectEvent(mEvents.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), mWindow),
                InputEventKind::Pause);
    EXPECT_TRUE(mEvents.paused());
    // Minimising and going to the background share one paused state, so the second report of the
    // same pause is dropped.
    EXPECT_FALSE(mEvents.translate(plain(SDL_APP_WILLENTERBACKGROUND), mWindow));
    expectEvent(mEvents.translate(windowEvent(SDL_WINDOWEVENT_RESTORED), mWindow),
                InputEventKind::Resume);
    // The app is already running again by now, so maximising changes nothing and gives no second
    // Resume.
    EXPECT_FALSE(mEvents.translate(windowEvent(SDL_WINDOWEVENT_MAXIMIZED), mWindow));
    // A phone's app going to the background and back.
    expectEvent(mEvents.translate(plain(SDL_APP_WILLENTERBACKGROUND), mWindow),
                InputEventKind::Pause);
    // Background and foreground events work the same state as the window events, and a new pause
    // is accepted after the earlier resume.
    expectEvent(mEvents.translate(plain(SDL_APP_DIDENTERFOREGROUND), mWindow),
                InputEventKind::Resume);
}

TEST_F(SdlEventsTest, FocusAndQuit) {
    expectEvent(mEvents.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), mWindow),
                InputEventKind::FocusLost);
    expectEvent(mEvents.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), mWindow),
                InputEventKind::FocusGained);
    expectEvent(mEvents.translate(plain(SDL_QUIT), mWindow), InputEventKind::Quit);
    // Window events that have no meaning for the engine, such as a move, are dropped.
    EXPECT_FALSE(mEvents.translate(windowEvent(SDL_WINDOWEVENT_MOVED), mWindow));
    // The zeroed event holds an empty text and is dropped like the one typed as "".
    EXPECT_FALSE(mEvents.translate(plain(SDL_TEXTINPUT), mWindow));
}

} // namespace
} // namespace velmora::engine
