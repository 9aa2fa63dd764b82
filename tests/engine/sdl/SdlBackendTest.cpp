// The window backend on SDL's dummy video and audio drivers (no display needed): software
// renderer fallback, the remembered window size, events (typed text too) into the app, frames
// presented and captured, clipboard.
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/PointerHandlers.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/SdlAudioSource.h"
#include "engine/sdl/SdlBackend.h"

#include "SdlTestSupport.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora::engine {
namespace {

// Runs a whole app on the window backend without a real display. The fixture's start creates the
// backend, hands it to a new app, redirects the log and attaches the two. Tests then push SDL
// events into SDL's queue and call step, which handles them, draws and presents a frame. Results
// are read from components that record what they hear, from the backend itself, or from a captured
// picture.
class Tapped : public Component, public TapHandler {
public:
    void onTap(const PointerEvent& event) override {
        ++mTaps;
        mWhere = event.mPosition;
    }
    int mTaps = 0;
    Vector2 mWhere;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override { testing::useDummyDrivers(); }

    // Calls within one test name the same window file, so a second start finds what the first one
    // saved.
    SdlBackendOptions options() {
        SdlBackendOptions made;
        made.mWindowFile = windowFileIn(mFolder.path());
        made.mFrameCap = 0;
        return made;
    }

    // The backend attached to a fresh app.
    std::unique_ptr<App> start(SdlBackendOptions made) {
        // Creation gives either a backend or an error text, and the text is shown if the test
        // fails here.
        auto created = SdlBackend::create(std::move(made));
        EXPECT_TRUE(created.mBackend) << created.mError;
        if (!created.mBackend) {
            // Callers must check for null before using the app: the expectation above records the
            // failure but does not end the test.
            return nullptr;
        }
        // The plain pointer is taken before the app becomes the owner, because the move leaves
        // created.mBackend empty.
        mBackend = created.mBackend.get();
        auto app = std::make_unique<App>("window test", std::move(created.mBackend));
        // The sink must be in place before attach, or the lines logged while attaching would not
        // be collected.
        app->log().setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
        mBackend->attach(*app);
        return app;
    }

    // SDL copies the event into its queue, so callers may change and push the same variable again.
    // A return of 1 means it was queued, 0 that a filter dropped it. The assertion leaves only
    // this helper, not the calling test.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    velmora::testing::TemporaryFolder mFolder;
    // Borrowed from the app that start returned: it is valid only while that app lives, and the
    // next start overwrites it.
    SdlBackend* mBackend = nullptr;
    std::vector<std::string> mLines;
};

TEST_F(SdlBackendTest, FallsBackToSoftwareAndRemembersTheWindowSize) {
    {
        // The app lives only in this block. It is gone before the second one starts, so the size
        // can reach that one only through the window file.
        auto app = start(options());
        ASSERT_TRUE(app);
        EXPECT_TRUE(mBackend->softwareRendering()); // the dummy driver has no GPU
        EXPECT_EQ(mBackend->windowSize(), (WindowSize{1280, 720}));
        EXPECT_NE(std::find_if(mLines.begin(), mLines.end(),
                               [](const std::string& line) {
                                   return line.find("1280 x 720") != std::string::npos;
                               }),
                  mLines.end());
        // The dummy driver has no user to drag the window, so the event is made by hand. It needs
        // the window's own id, and data1 and data2 carry the new width and height.
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        resized.window.windowID = SDL_GetWindowID(mBackend->window());
        resized.window.data1 = 1000;
        resized.window.data2 = 600;
        push(resized);
        app->step();
        EXPECT_EQ(mBackend->windowSize(), (WindowSize{1000, 600}));
    }
    auto again = start(options());
    ASSERT_TRUE(again);
    EXPECT_EQ(mBackend->windowSize(), (WindowSize{1000, 600}));
    int width = 0;
    int height = 0;
    // SDL is asked too, so the window must really have opened at this size and not just be
    // reported so by the backend.
    SDL_GetWindowSize(mBackend->window(), &width, &height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 600);
}

TEST_F(SdlBackendTest, EventsReachTheAppInReferenceUnits) {
    auto app = start(options());
    ASSERT_TRUE(app);
    SceneObject& button = app->createObject("button");
    button.setSize({200, 200});
    button.addComponent<Image>();
    auto& tapped = button.addComponent<Tapped>();

    // The middle of the 1280 x 720 window is the reference centre.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // The press lands 45 reference units right of the centre, inside the button, which reaches 100
    // to each side.
    press.button.x = 640 + 30;
    press.button.y = 360;
    push(press);
    // The release copies the press and so has the same position. Both are handled in one step and
    // must still count as a single tap.
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    push(release);
    app->step();
    EXPECT_EQ(tapped.mTaps, 1);
    EXPECT_NEAR(tapped.mWhere.x, 45.0f, 0.01f); // 30 window pixels at 2/3
    EXPECT_NEAR(tapped.mWhere.y, 0.0f, 0.01f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    app->step();
    EXPECT_TRUE(app->hasQuit());
}

TEST_F(SdlBackendTest, TypedTextAndEditingKeysReachTheTextFocus) {
    // Text and keys go into one string, so the comparison checks their order as well as their
    // content. A key other than Enter is written down as backspace.
    struct Typist : Component, TextInputHandler {
        void onTextInput(std::string_view text) override { mHeard += std::string(text) + " "; }
        void onKeyDown(Key key) override { mHeard += key == Key::Enter ? "enter " : "backspace "; }
        std::string mHeard;
    };
    auto app = start(options());
    ASSERT_TRUE(app);
    auto& typist = app->createObject("field").addComponent<Typist>();
    app->input().setTextFocus(&typist);

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The event starts zeroed and the last byte is left alone, so the text keeps its end mark.
    std::strncpy(typed.text.text, "48", sizeof(typed.text.text) - 1);
    push(typed);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    push(key);
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    push(key);
    app->step();
    EXPECT_EQ(typist.mHeard, "48 backspace enter ");
}

TEST_F(SdlBackendTest, PresentedFramesCanBeCaptured) {
    auto app = start(options());
    ASSERT_TRUE(app);
    ASSERT_FALSE(app->context<SpriteLibrary>().add("red", Sprite::filled(2, 2, 255, 0, 0)));
    SceneObject& panel = app->createObject("panel");
    panel.setSize({960, 540});
    panel.addComponent<Image>("red");
    const auto file = mFolder.path() / "window.png";
    // The request comes before step, because the picture is taken from a frame presented after it.
    // The file must exist once step returns.
    mBackend->requestScreenshot(file);
    app->step();
    SurfacePointer shot = loadPicture(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    Pixel middle;
    // Row 360 and column 640 are the middle of the window. At 2/3 the panel covers 640 x 360
    // pixels, from (320, 180) to (960, 540).
    SDL_GetRGBA(static_cast<const Uint32*>(shot->pixels)[360 * shot->pitch / 4 + 640],
                shot->format, &middle.r, &middle.g, &middle.b, &middle.a);
    EXPECT_EQ(middle, (Pixel{255, 0, 0, 255}));
    Pixel corner;
    SDL_GetRGBA(static_cast<const Uint32*>(shot->pixels)[0], shot->format, &corner.r, &corner.g,
                &corner.b, &corner.a);
    // The corner lies outside the panel and shows the cleared background, black and fully opaque.
    EXPECT_EQ(corner, (Pixel{0, 0, 0, 255}));
    EXPECT_GT(mBackend->drawing().statistics().mDraws, 0u);
}

TEST_F(SdlBackendTest, AudioAndClipboardComeFromTheBackend) {
    auto app = start(options());
    ASSERT_TRUE(app);
    // The app hands out its audio through a base type; the cast proves that the backend supplied
    // the SDL one.
    auto* audio = dynamic_cast<SdlAudioSource*>(&app->audio());
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->hasDevice());
    app->audio().play("unknown"); // logged, not fatal
    app->clipboard().setText("Room 4821");
    // The dummy driver keeps no system clipboard; the call must simply be safe.
    (void)app->clipboard().text();
    // The app must still run a frame after the unknown clip and the clipboard calls.
    app->step();
    EXPECT_FALSE(app->hasQuit());
}

} // namespace
} // namespace velmora::engine
