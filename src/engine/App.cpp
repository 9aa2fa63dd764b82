/*
 * Assembles an app's services, runs its frames and takes it apart in a fixed order. The backend is
 * settled first because audio and clipboard come from it, while preferences, text metrics and the
 * HTTP client wait for their first caller. runFor and runUntil just repeat step, so time moves in
 * whole frames. A quit request is a flag until deliverQuit passes it on near the end of a frame.
 */
#include "engine/App.h"

#include "engine/Backend.h"
#include "engine/DataFolder.h"
#include "engine/PointerHandlers.h"
#include "engine/headless/HeadlessBackend.h"

#include <exception>

namespace velmora::engine {

// mName is declared before mLog and so copies the name before it is moved from. Members start in
// declaration order, so mScheduler and mTweens get a clock and log that already exist.
App::App(std::string name, std::unique_ptr<Backend> backend)
    : mName(name), mLog(std::move(name)), mScheduler(mClock, mLog), mTweens(mClock, mLog),
      mScene(*this), mScenes(*this), mInput(*this), mBackend(std::move(backend)) {
    if (!mBackend) {
        mBackend = std::make_unique<HeadlessBackend>();
    }
    // A borrowed pointer to what mBackend owns, null for another kind of backend.
    mHeadless = dynamic_cast<HeadlessBackend*>(mBackend.get());
    mAudio = mBackend->createAudioSource();
    if (auto* recording = dynamic_cast<RecordingAudioSource*>(mAudio.get())) {
        recording->setClock([this] { return mClock.time(); });
    }
    mClipboard = mBackend->createClipboard();
    mDataFolder = defaultDataFolder();
}

Preferences& App::preferences() {
    if (!mPreferences) {
        mPreferences = std::make_unique<Preferences>(mDataFolder / "preferences.json", mLog);
    }
    return *mPreferences;
}

TextMetrics& App::textMetrics() {
    if (!mTextMetrics) {
        mTextMetrics = std::make_unique<TextMetrics>(mLog);
    }
    return *mTextMetrics;
}

HttpClient& App::http() {
    // The settings are read once, here; a client that exists keeps those it was made with.
    if (!mHttp) {
        mHttp = std::make_unique<HttpClient>(mQueue, mLog, mHttpSettings);
    }
    return *mHttp;
}

App::~App() {
    // The scene goes first, while everything its hooks may use still exists; then the
    // app-wide routines, then the game's app-wide state, newest first.
    mScene.clear(false);
    mHttp.reset(); // no answer may arrive for a scene that is gone
    mScheduler.stopAll();
    mTweens.cancelAll();
    // Popped one by one because a vector does not promise the order in which it destroys its
    // elements.
    while (!mContexts.empty()) {
        mContexts.pop_back();
    }
}

void App::step() {
    mClock.advance(mBackend->frameDelta());
    mBackend->pollEvents(mInput);
    drainQueue();
    mInput.deliver();
    mScheduler.run();
    mScene.startAndUpdate();
    mTweens.step(mClock.deltaTime());
    mScene.flushDestroyed();
    mScenes.applyPendingLoad();
    deliverQuit();
    mBackend->present(mScene);
}

void App::runFor(double seconds) {
    const double end = mClock.unscaledTime() + seconds;
    // The tolerance keeps rounding in the summed steps from adding a frame: 0.05 s at 1/60 s per
    // step is three frames, not four.
    while (mClock.unscaledTime() < end - kTimeEpsilon) {
        step();
    }
}

bool App::runUntil(const std::function<bool()>& predicate, double timeout) {
    const double end = mClock.unscaledTime() + timeout;
    // A predicate that already holds costs no frame, and it is asked once more after the last
    // frame before the timeout counts.
    while (!predicate()) {
        if (mClock.unscaledTime() >= end - kTimeEpsilon) {
            return false;
        }
        step();
    }
    return true;
}

void App::drainQueue() {
    if (mQueue.pending() == 0) {
        return;
    }
    mQueue.drain([this](std::string_view what) { mLog.error("a main-thread task threw: {}", what); });
}

void App::deliverQuit() {
    if (!mQuitRequested || mHasQuit) {
        return;
    }
    // Set before the handlers run, so one that calls quit() or steps the app again cannot cause a
    // second delivery.
    mHasQuit = true;
    std::vector<Handle<Component>> hearers;
    mScene.collect<AppEventHandler>(hearers);
    for (const auto& hearer : hearers) {
        // A handler called earlier may have removed this component; its handle then gives null.
        Component* component = hearer.get();
        if (component == nullptr) {
            continue;
        }
        // Caught per handler, so one that throws does not keep the rest from hearing of the quit.
        try {
            dynamic_cast<AppEventHandler*>(component)->onApplicationQuit();
        } catch (const std::exception& error) {
            mLog.error("quit handler threw: {}", error.what());
        } catch (...) {
            mLog.error("quit handler threw");
        }
    }
}

} // namespace velmora::engine
