/*
 * Shows an app in an SDL window. Creation settles on one of two drawing paths: straight to an
 * accelerated renderer, or by the software painter into a surface that is then uploaded as a
 * texture. Until attach supplies the app's sprites and log, present shows black and log lines are
 * held back. Window sizes noted while polling are written out when the backend is destroyed.
 */
#include "engine/sdl/SdlBackend.h"

#include "engine/App.h"
#include "engine/AudioClipLibrary.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"
#include "engine/sdl/RendererPainter.h"
#include "engine/sdl/SdlAudioSource.h"
#include "engine/sdl/SdlClipboard.h"

#include <algorithm>

namespace velmora::engine {

namespace {

// Used for both starting and quitting, so SDL's count of users per subsystem stays balanced.
constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

} // namespace

std::filesystem::path windowFileIn(const std::filesystem::path& dataFolder) {
    return dataFolder / WindowSizeFile::kFileName;
}

SdlBackend::SdlBackend(SdlBackendOptions options) : mOptions(std::move(options)) {
    // The sink captures this, which stays valid because create builds the backend on the heap and
    // moves only its pointer. The text is copied, as a view need not outlive the call.
    mLog.setSink([this](LogLevel level, std::string_view text) {
        mEarlyLines.emplace_back(level, std::string(text));
    });
}

// Each failing step returns a null backend with SDL's message. The message is copied before the
// half-built backend is destroyed, whose own SDL calls could replace it.
SdlBackend::Made SdlBackend::create(SdlBackendOptions options) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend(std::move(options)));
    SdlBackend& made = *backend;
    const auto fail = [&](const char* step) {
        return Made{nullptr, std::string(step) + ": " + SDL_GetError()};
    };
    // Touches come as finger events only; the Android back key as a key.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    made.mVideo = SDL_InitSubSystem(kVideo) == 0;
    if (!made.mVideo) {
        return fail("no video");
    }
    made.mSize = WindowSizeFile(made.mOptions.mWindowFile).read(made.mOptions.mSize, made.mLog);
    // Starts equal to mSize, so a run that never changes the size writes no file.
    made.mRememberedSize = made.mSize;
    made.mWindow.reset(SDL_CreateWindow(made.mOptions.mTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, made.mSize.mWidth,
                                        made.mSize.mHeight, SDL_WINDOW_RESIZABLE));
    if (!made.mWindow) {
        return fail("no window");
    }
    if (!made.mOptions.mSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (made.mOptions.mVsync) {
            flags |= SDL_RENDERER_PRESENTVSYNC;
        }
        made.mRenderer.reset(SDL_CreateRenderer(made.mWindow.get(), -1, flags));
        if (!made.mRenderer) {
            made.mLog.info("window: no accelerated renderer ({}); drawing in software",
                           SDL_GetError());
        }
    }
    // Reached with no renderer either because software was asked for or because the accelerated
    // one failed. mSoftware records the outcome, not the option, and later decides the painter's
    // type.
    if (!made.mRenderer) {
        made.mRenderer.reset(
            SDL_CreateRenderer(made.mWindow.get(), -1, SDL_RENDERER_SOFTWARE));
        made.mSoftware = true;
    }
    if (!made.mRenderer) {
        return fail("no renderer");
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(made.mRenderer.get(), &info) == 0) {
        // Read back from the renderer, since asking for vertical sync does not guarantee it; the
        // frame cap relies on this.
        made.mVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        made.mLog.info("window: {} x {}, renderer {}", made.mSize.mWidth, made.mSize.mHeight,
                       info.name != nullptr ? info.name : "?");
    }
    if (made.mSoftware) {
        // Starts without a surface; drawInSoftware supplies one once the output size is known.
        made.mPainter =
            std::make_unique<SoftwarePainter>(nullptr, made.mLog, made.mOptions.mFonts);
    } else {
        made.mPainter = std::make_unique<RendererPainter>(made.mRenderer.get(), made.mLog,
                                                          made.mOptions.mFonts);
    }
    made.mDrawing = std::make_unique<SdlRenderer>(*made.mPainter);
    return Made{std::move(backend), {}};
}

SdlBackend::~SdlBackend() {
    if (mSize != mRememberedSize) {
        if (auto problem = WindowSizeFile(mOptions.mWindowFile).write(mSize)) {
            mLog.warn("window: size not remembered: {}", *problem);
        }
    }
    // The drawer refers to the painter, so it goes first; the window outlives its renderer, and
    // the video subsystem is left last.
    mDrawing.reset();
    mPainter.reset(); // textures before their renderer
    mFrameTexture.reset();
    mRenderer.reset();
    mWindow.reset();
    if (mVideo) {
        SDL_QuitSubSystem(kVideo);
    }
}

void SdlBackend::attach(App& app) {
    mSprites = &app.context<SpriteLibrary>();
    Log& appLog = app.log();
    // Held lines are replayed in order before forwarding begins, so they precede later ones in the
    // app's log.
    for (const auto& [level, text] : mEarlyLines) {
        appLog.write(level, text);
    }
    mEarlyLines.clear();
    mLog.forwardTo(appLog);
    // Null when the app uses another kind of audio source, which is then left alone.
    mAudio = dynamic_cast<SdlAudioSource*>(&app.audio());
    if (mAudio != nullptr) {
        mAudio->attach(app.context<AudioClipLibrary>(), appLog);
    }
}

double SdlBackend::frameDelta() {
    return mTimer.next();
}

Vector2 SdlBackend::screenSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(mWindow.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Letterbox SdlBackend::windowLetterbox() const {
    const Vector2 window = screenSize();
    // Pointer positions land on the canvas the last frame was drawn on.
    const Vector2 canvas = mDrawing ? mDrawing->letterbox().mReference : kReferenceSize;
    // For example, a 1920 x 1080 canvas in a 960 x 600 window gets scale 0.5, a 960 x 540 picture
    // and bars of 30 pixels above and below.
    return Letterbox::fit(static_cast<int>(window.x), static_cast<int>(window.y), canvas);
}

void SdlBackend::pollEvents(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // A maximised window is not the size to come back to.
            const Uint32 flags = SDL_GetWindowFlags(mWindow.get());
            if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED |
                          SDL_WINDOW_FULLSCREEN)) == 0) {
                // Clamped to the size file's limits, so what is remembered stays within them even
                // if the window does not.
                mSize = {std::clamp(event.window.data1, WindowSizeFile::kSmallest,
                                    WindowSizeFile::kLargest),
                         std::clamp(event.window.data2, WindowSizeFile::kSmallest,
                                    WindowSizeFile::kLargest)};
            }
        }
        // The letterbox is worked out per event, so a resize during polling also counts for the
        // pointer events after it. Events that translate to nothing are dropped.
        if (auto translated = mEvents.translate(event, windowLetterbox())) {
            input.post(*translated);
        }
    }
}

void SdlBackend::present(const SceneTree& scene) {
    if (mSprites != nullptr && mSoftware) {
        drawInSoftware(scene);
    } else if (mSprites != nullptr) {
        mDrawing->draw(scene, *mSprites);
    } else {
        SDL_SetRenderDrawColor(mRenderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(mRenderer.get());
    }
    // Must come before SDL_RenderPresent, after which the back buffer's contents are no longer
    // defined.
    if (mScreenshot) {
        takeScreenshot();
    }
    SDL_RenderPresent(mRenderer.get());
    waitForFrameCap();
}

void SdlBackend::drawInSoftware(const SceneTree& scene) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &width, &height);
    if (width <= 0 || height <= 0) {
        return;
    }
    // Surface and texture are kept between frames and remade together when the output size
    // changes, since the upload below needs them equal in size.
    if (!mFrame || mFrame->w != width || mFrame->h != height) {
        mFrameTexture.reset(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, width, height));
        mFrame.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!mFrame || !mFrameTexture) {
            mLog.error("window: no frame of {} x {}: {}", width, height, SDL_GetError());
            // A null frame makes the next call try again; returning here keeps the painter from
            // drawing meanwhile.
            mFrame.reset();
            return;
        }
        // The frame is a finished picture, so it replaces what is there whatever its alpha.
        SDL_SetTextureBlendMode(mFrameTexture.get(), SDL_BLENDMODE_NONE);
        // The cast holds because create makes a SoftwarePainter whenever mSoftware is set. The
        // painter must be given each new surface, as the reset above freed the old one.
        static_cast<SoftwarePainter&>(*mPainter).setSurface(mFrame.get());
    }
    mDrawing->draw(scene, *mSprites);
    // The pitch is passed because surface rows may be longer than width times four bytes.
    SDL_UpdateTexture(mFrameTexture.get(), nullptr, mFrame->pixels, mFrame->pitch);
    SDL_RenderCopy(mRenderer.get(), mFrameTexture.get(), nullptr, nullptr);
}

void SdlBackend::waitForFrameCap() {
    // A minimised window or a renderer without vertical sync would otherwise spin.
    const int cap = mEvents.paused() ? 10 : (mVsync ? 0 : mOptions.mFrameCap);
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    // The first frame has no earlier present to measure from, and a cap of 0 means no wait.
    if (cap > 0 && mLastPresent != 0) {
        const double elapsed =
            static_cast<double>(SDL_GetPerformanceCounter() - mLastPresent) /
            static_cast<double>(frequency);
        // With a cap of 50 and 12 ms already spent, 0.020 - 0.012 leaves 0.008 s, a delay of about
        // 8 ms. Fractions of a millisecond are cut off, and a late frame gives a negative wait and
        // goes on at once.
        const double wait = 1.0 / cap - elapsed;
        if (wait > 0.001) {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    // Taken after the delay, so the next interval counts from the end of this one.
    mLastPresent = SDL_GetPerformanceCounter();
}

void SdlBackend::requestScreenshot(std::filesystem::path file) {
    // Kept until the next present; a second request before then replaces the first.
    mScreenshot = std::move(file);
}

void SdlBackend::takeScreenshot() {
    // Copied and cleared before the work, so a failed screenshot is logged once and not tried
    // again every frame.
    const std::filesystem::path file = *mScreenshot;
    mScreenshot.reset();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(mRenderer.get(), &width, &height);
    SurfacePointer surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface || SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         surface->pixels, surface->pitch) != 0) {
        mLog.error("window: screenshot {} not taken: {}", file.string(), SDL_GetError());
        return;
    }
    if (auto problem = savePng(surface.get(), file)) {
        mLog.error("window: {}", *problem);
        return;
    }
    mLog.info("window: screenshot saved to {}", file.string());
}

std::unique_ptr<AudioSource> SdlBackend::createAudioSource() {
    // Has no device yet; attach finds it through the app and opens it.
    return std::make_unique<SdlAudioSource>();
}

std::unique_ptr<Clipboard> SdlBackend::createClipboard() {
    return std::make_unique<SdlClipboard>();
}

} // namespace velmora::engine
