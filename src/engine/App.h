// One running app: its clock, routines and delayed calls, tweens, scene tree and scenes,
// input, main-thread queue, log, and a typed store for the game's app-wide state. Nothing
// is shared between two App objects, so several run side by side in one process.
//
// Frame order (App::step), fixed because the game's timings depend on it:
//   1. the clock advances by the backend's frame delta (times the time scale);
//   2. the backend posts this frame's input and window events;
//   3. the main-thread queue is drained (worker results, in arrival order);
//   4. input is delivered: pointer presses, drags, taps, back key, pause/focus/quit;
//   5. routines resume and delayed calls run, in start order;
//   6. start hooks of components not yet started, then update hooks, in tree order;
//   7. tweens step by the frame's scaled delta;
//   8. removed components and destroyed objects go (disable, destroy hooks);
//   9. a requested scene load takes effect;
//  10. a requested quit is delivered (onApplicationQuit);
//  11. the backend presents the scene.
// Something started during a frame first waits or moves in the next one: a routine
// started at time T with wait(0.3) resumes on the first frame at T + 0.3 or later, and a
// tween made at T ends at T + its duration.
#pragma once

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Clipboard.h"
#include "engine/FrameClock.h"
#include "engine/HttpClient.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/SceneManager.h"
#include "engine/SceneTree.h"
#include "engine/Scheduler.h"
#include "engine/TextMetrics.h"
#include "engine/Tweens.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace velmora::engine {

class HeadlessBackend;

class App {
public:
    // A null backend means the headless one with 1/60 s steps.
    explicit App(std::string name = "velmora", std::unique_ptr<Backend> backend = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const std::string& name() const { return mName; }

    FrameClock& clock() { return mClock; }
    Log& log() { return mLog; }
    MainThreadQueue& queue() { return mQueue; }
    Scheduler& scheduler() { return mScheduler; }
    Tweens& tweens() { return mTweens; }
    SceneTree& scene() { return mScene; }
    SceneManager& scenes() { return mScenes; }
    Input& input() { return mInput; }
    Backend& backend() { return *mBackend; }
    // The headless backend, or null when the app runs another one.
    HeadlessBackend* headless() { return mHeadless; }

    // ---- Services --------------------------------------------------------------------
    // The uniform random source: unseeded unless seeded (tests, simulations).
    Random& random() { return mRandom; }
    Settings& settings() { return mSettings; }
    // The backend's audio source and clipboard.
    AudioSource& audio() { return *mAudio; }
    Clipboard& clipboard() { return *mClipboard; }

    // Where the player's data lives (defaultDataFolder() unless set). Set it before the
    // preferences are first used; later changes do not move an open store.
    void setDataFolder(std::filesystem::path folder) { mDataFolder = std::move(folder); }
    const std::filesystem::path& dataFolder() const { return mDataFolder; }
    // The local key-value store, dataFolder()/preferences.json, opened on first use.
    Preferences& preferences();

    // How much room text takes (TextMetrics.h), made on first use.
    TextMetrics& textMetrics();

    // HTTP GET; its worker threads start on first use. Settings apply to a client made
    // after the call.
    void setHttpSettings(HttpSettings settings) { mHttpSettings = settings; }
    HttpClient& http();
    // -----------------------------------------------------------------------------------

    // App-wide state of the game, one object per type, made on first use (with the App
    // when T takes one) and destroyed with the app, newest first, after the scene.
    template <typename T> T& context() {
        const std::type_index type(typeid(T));
        for (const auto& entry : mContexts) {
            if (entry.mType == type) {
                return *static_cast<T*>(entry.mObject.get());
            }
        }
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, App&>) {
            made = std::make_unique<T>(*this);
        } else {
            made = std::make_unique<T>();
        }
        T& result = *made;
        mContexts.push_back(ContextEntry{type, ContextPointer(made.release(), [](void* object) {
                                             delete static_cast<T*>(object);
                                         })});
        return result;
    }
    template <typename T> bool hasContext() const {
        const std::type_index type(typeid(T));
        for (const auto& entry : mContexts) {
            if (entry.mType == type) {
                return true;
            }
        }
        return false;
    }

    // Shorthands.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr) {
        return mScene.createObject(std::move(name), parent);
    }
    bool loadScene(std::string_view name) { return mScenes.loadScene(name); }
    void invoke(SceneObject& owner, std::string name, std::function<void()> call, double delay) {
        mScheduler.invoke(&owner, nullptr, std::move(name), std::move(call), delay);
    }
    void cancelInvoke(SceneObject& owner, std::string_view name) {
        mScheduler.cancelInvoke(owner, name);
    }
    bool isInvoking(SceneObject& owner, std::string_view name) const {
        return mScheduler.isInvoking(owner, name);
    }

    // One frame, in the order above.
    void step();
    // Steps until `seconds` of unscaled time have passed.
    void runFor(double seconds);
    // Steps until the predicate holds (checked before each frame) or `timeout` seconds
    // of unscaled time have passed; returns whether it held.
    bool runUntil(const std::function<bool()>& predicate, double timeout);

    // Quits at the end of the frame: app-event handlers hear onApplicationQuit once.
    void quit() { mQuitRequested = true; }
    bool quitRequested() const { return mQuitRequested; }
    bool hasQuit() const { return mHasQuit; }

private:
    using ContextPointer = std::unique_ptr<void, void (*)(void*)>;
    struct ContextEntry {
        std::type_index mType;
        ContextPointer mObject;
    };

    void drainQueue();
    void deliverQuit();

    std::string mName;
    Log mLog;
    FrameClock mClock;
    MainThreadQueue mQueue;
    Scheduler mScheduler;
    Tweens mTweens;
    SceneTree mScene;
    SceneManager mScenes;
    Input mInput;
    std::unique_ptr<Backend> mBackend;
    HeadlessBackend* mHeadless = nullptr;
    Random mRandom;
    Settings mSettings;
    std::unique_ptr<AudioSource> mAudio;
    std::unique_ptr<Clipboard> mClipboard;
    std::filesystem::path mDataFolder;
    std::unique_ptr<Preferences> mPreferences;
    std::unique_ptr<TextMetrics> mTextMetrics;
    HttpSettings mHttpSettings;
    std::unique_ptr<HttpClient> mHttp; // after the queue it posts to, so it goes first
    std::vector<ContextEntry> mContexts;
    bool mQuitRequested = false;
    bool mHasQuit = false;
};

} // namespace velmora::engine
