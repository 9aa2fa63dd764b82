// Scenes by name. A scene is a builder that makes its objects in the app; loading one
// takes effect at the end of the frame: every root object not marked to survive scene
// loads is destroyed (disable and destroy hooks), then the builder runs with the
// lifecycle held, so its objects are awoken and enabled after all of them exist.
#pragma once

#include "engine/Signal.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::engine {

class App;

class SceneManager {
public:
    using Builder = std::function<void(App&)>;

    explicit SceneManager(App& app);

    // A later registration under the same name replaces the earlier one.
    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;

    // Asks for the scene at the end of the frame. An unknown name changes nothing and
    // is logged; the last request of a frame wins.
    bool loadScene(std::string_view name);
    bool loadPending() const { return !mPending.empty(); }
    const std::string& activeScene() const { return mActive; }

    // End of frame (App::step calls it).
    void applyPendingLoad();

    // Raised after a scene was built, with its name.
    Signal<const std::string&> mSceneLoaded;

private:
    App& mApp;
    std::unordered_map<std::string, Builder> mBuilders;
    std::string mPending;
    std::string mActive;
};

} // namespace velmora::engine
