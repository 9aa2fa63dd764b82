// The page's backend: the scene drawn by the software painter into a pixel buffer that is
// put on a <canvas> each frame, real frame time from the browser, mouse, touch (one finger)
// and keys through emscripten's html5 API, the page's back button and Escape as the back
// key, hidden and shown tabs as pause and resume, Web Audio as the audio source and the
// browser's share sheet or clipboard as the clipboard.
//
// The canvas's backing store is sized by the page (its CSS size times the device pixel
// ratio, capped); the backend draws at whatever size it has each frame.
#pragma once

#include "engine/Backend.h"
#include "engine/FontFiles.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlHandles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::engine {

class App;
class SdlRenderer;
class SoftwarePainter;
class SpriteLibrary;
class WebAudioSource;

struct WebBackendOptions {
    std::string mCanvas = "#canvas"; // the CSS selector of the canvas
    FontFiles mFonts;
};

class WebBackend : public Backend {
public:
    explicit WebBackend(WebBackendOptions options = {});
    ~WebBackend() override;

    // Connects the app's sprites, clips and log, and starts listening to the page.
    void attach(App& app);

    double frameDelta() override;
    void pollEvents(Input& input) override;
    void present(const SceneTree& scene) override;
    Vector2 screenSize() const override;
    std::unique_ptr<AudioSource> createAudioSource() override;
    std::unique_ptr<Clipboard> createClipboard() override;

    // The page's back button (a history step back), heard by the page's script.
    void backKey() { mPending.push_back(InputEvent{InputEventKind::BackKey, {}}); }

    // Where a reference point was drawn in the last frame, in CSS pixels of the canvas.
    Vector2 toCanvasCss(Vector2 reference) const;
    // Milliseconds the last frame took to draw and show.
    double lastDrawMilliseconds() const { return mLastDraw; }

    // For the html5 callbacks.
    void pointer(InputEventKind kind, double cssX, double cssY);
    void touch(InputEventKind kind, long finger, double cssX, double cssY);
    void post(InputEvent event) { mPending.push_back(std::move(event)); }
    // Also paces the page's frame loop: animation frames while shown, a timer while hidden.
    void visible(bool shown);

private:
    void listen();
    void show();

    WebBackendOptions mOptions;
    Log mLog{"page"};
    std::unique_ptr<SoftwarePainter> mPainter;
    std::unique_ptr<SdlRenderer> mDrawing;
    SurfacePointer mFrame;
    std::vector<std::uint8_t> mCanvasPixels; // R, G, B, A for the canvas
    const SpriteLibrary* mSprites = nullptr;
    WebAudioSource* mAudio = nullptr; // owned by the app
    std::vector<InputEvent> mPending;
    std::optional<long> mFinger;
    bool mMouseHeld = false;
    bool mHidden = false;
    double mLastTime = 0.0;
    double mLastDraw = 0.0;
};

} // namespace velmora::engine
