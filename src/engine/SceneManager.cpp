/*
 * Records a requested scene by name and swaps scenes later in applyPendingLoad, so code that calls
 * loadScene does not have its objects destroyed under it by that call.
 */
#include "engine/SceneManager.h"

#include "engine/App.h"

#include <exception>
#include <utility>

namespace velmora::engine {

SceneManager::SceneManager(App& app) : mApp(app) {}

void SceneManager::registerScene(std::string name, Builder builder) {
    mBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return mBuilders.find(std::string(name)) != mBuilders.end();
}

bool SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        mApp.log().error("no scene named '{}'", name);
        return false;
    }
    mPending = std::string(name);
    return true;
}

void SceneManager::applyPendingLoad() {
    if (mPending.empty()) {
        return;
    }
    // Emptied before any hook or builder runs, so a loadScene made by one of them stays pending
    // for the next call.
    const std::string name = std::exchange(mPending, {});
    mApp.scene().clear(true);
    mActive = name;
    // A copy, so a builder that registers its own name again does not replace the function being
    // run.
    const Builder builder = mBuilders.at(name);
    {
        const SceneTree::LifecycleHold hold(mApp.scene());
        try {
            builder(mApp);
        } catch (const std::exception& error) {
            mApp.log().error("building scene '{}' failed: {}", name, error.what());
        } catch (...) {
            mApp.log().error("building scene '{}' failed", name);
        }
    }
    mSceneLoaded.emit(mActive);
}

} // namespace velmora::engine
