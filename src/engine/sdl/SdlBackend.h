// The window backend: a resizable SDL2 window showing the scene letterboxed, real frame
// time, mouse, touch and keys as input, the mixer as the audio source and the desktop's
// clipboard. Drawing uses an accelerated renderer when there is one; otherwise (or when
// asked) the software painter draws the frame and SDL's software renderer shows it.
//
// Made before the App (the App takes it), then attached to the App so it can reach the
// app's sprite and clip libraries and its log:
//
//   auto made = SdlBackend::create(options);          // made.mBackend, or made.mError
//   SdlBackend& window = *made.mBackend;
//   App app("velmora", std::move(made.mBackend));
//   window.attach(app);
#pragma once

#include "engine/Backend.h"
#include "engine/Log.h"
#include "engine/sdl/FrameTimer.h"
#include "engine/sdl/SdlEvents.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SoftwarePainter.h"
#include "engine/sdl/TextRasterizer.h"
#include "engine/sdl/WindowSizeFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {

class App;
class SdlAudioSource;
class SpriteLibrary;

struct SdlBackendOptions {
    std::string mTitle = "Velmora";
    WindowSize mSize;                   // when no size was remembered
    std::filesystem::path mWindowFile;  // where the size is remembered; empty: nowhere
    bool mSoftware = false;             // the software renderer even when a GPU is there
    bool mVsync = true;
    int mFrameCap = 60; // frames per second when there is no vertical sync; 0: no cap
    FontFiles mFonts;
};

// The window file inside an app's data folder.
std::filesystem::path windowFileIn(const std::filesystem::path& dataFolder);

class SdlBackend : public Backend {
public:
    struct Made {
        std::unique_ptr<SdlBackend> mBackend;
        std::string mError; // why there is no backend
    };
    static Made create(SdlBackendOptions options);
    ~SdlBackend() override;

    // Connects the app's libraries, log and audio source; logs what happened at start.
    void attach(App& app);

    double frameDelta() override;
    void pollEvents(Input& input) override;
    void present(const SceneTree& scene) override;
    Vector2 screenSize() const override;
    std::unique_ptr<AudioSource> createAudioSource() override;
    std::unique_ptr<Clipboard> createClipboard() override;

    // Saves the next presented frame as a PNG (the outcome goes to the log).
    void requestScreenshot(std::filesystem::path file);

    bool softwareRendering() const { return mSoftware; }
    SDL_Window* window() const { return mWindow.get(); }
    SdlRenderer& drawing() { return *mDrawing; }
    // The size the window has now (in window points), as it will be remembered.
    WindowSize windowSize() const { return mSize; }
    Letterbox windowLetterbox() const;

private:
    explicit SdlBackend(SdlBackendOptions options);
    void takeScreenshot();
    void drawInSoftware(const SceneTree& scene);
    void waitForFrameCap();

    SdlBackendOptions mOptions;
    bool mVideo = false;
    WindowPointer mWindow;
    RendererPointer mRenderer;
    // Lines of the renderer and the window; kept until attached, then the app's log's.
    Log mLog{"window"};
    std::vector<std::pair<LogLevel, std::string>> mEarlyLines;
    std::unique_ptr<Painter> mPainter;
    std::unique_ptr<SdlRenderer> mDrawing;
    // Without a GPU: the software painter's picture, shown as one streaming texture.
    SurfacePointer mFrame;
    TexturePointer mFrameTexture;
    const SpriteLibrary* mSprites = nullptr;
    SdlAudioSource* mAudio = nullptr; // owned by the app
    FrameTimer mTimer;
    SdlEvents mEvents;
    WindowSize mSize;
    WindowSize mRememberedSize;
    bool mSoftware = false;
    bool mVsync = false;
    std::uint64_t mLastPresent = 0;
    std::optional<std::filesystem::path> mScreenshot;
};

} // namespace velmora::engine
