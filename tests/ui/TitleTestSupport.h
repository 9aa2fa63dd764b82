// Shared by the title scene's tests: a headless app with a temporary data folder, the title
// scene and a stand-in game scene registered by name, taps on objects, and a closed
// loopback port for the connectivity probe so no test ever reaches the internet.
#pragma once

#include "LoopbackPorts.h"
#include "TemporaryFolder.h"

#include "engine/App.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/TitleScene.h"
#include "ui/ConnectivityProbe.h"
#include "ui/TitleSceneScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace velmora::testing {

class TitleScenario {
public:
    // `before` runs on the store before the title first starts (a previous launch's data).
    // `settings` are set before the scene first starts.
    explicit TitleScenario(const std::function<void(engine::Preferences&)>& before = {},
                           const std::string& probeAddress = loopbackUrl(closedLoopbackPort()),
                           const std::map<std::string, std::string>& settings = {}) {
        mApp.setDataFolder(mFolder.path());
        mApp.log().setEnabled(false);
        mApp.settings().set(PROBE_ADDRESS_KEY, probeAddress);
        for (const auto& [key, value] : settings) {
            mApp.settings().set(key, value);
        }
        if (before) {
            before(mApp.preferences());
            mApp.preferences().flush();
        }
        scenes::registerTitleScene(mApp);
        mApp.scenes().registerScene(TitleSceneScript::GAME_SCENE,
                                    [](engine::App& app) { app.createObject("StandInTable"); });
        loadTitle();
    }

    // Loads the title scene and runs until it has started.
    void loadTitle() {
        mApp.loadScene(scenes::TITLE_SCENE);
        mApp.step(); // built, awoken and enabled at the frame's end
        mApp.step(); // started
        mTitle = mApp.scene().find("TitleController")->getComponent<TitleSceneScript>();
    }

    engine::App& app() { return mApp; }
    TitleSceneScript& title() { return *mTitle; }
    GameContext& shared() { return mApp.context<GameContext>(); }
    ConnectivityProbe& probe() { return *mTitle->object().getComponent<ConnectivityProbe>(); }
    const std::string& activeScene() { return mApp.scenes().activeScene(); }

    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* found = mApp.scene().find("Canvas/" + path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    std::string text(const std::string& path) {
        return find(path).getComponent<engine::TextLabel>()->mText;
    }
    bool dimmed() { return find("DialogBG").activeSelf(); }

    // A tap at the object's centre, delivered in the next frame.
    void tap(const std::string& path) {
        const engine::Vector3 at = find(path).position();
        mApp.headless()->tap({at.x, at.y});
        mApp.step();
    }
    void backKey() {
        mApp.headless()->backKey();
        mApp.step();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            mApp.step();
        }
    }

    // The store as written to disk (what the next launch reads).
    engine::Preferences storedPreferences() {
        return engine::Preferences(mApp.preferences().file(), mApp.log());
    }

private:
    TemporaryFolder mFolder;
    engine::App mApp;
    TitleSceneScript* mTitle = nullptr;
};

} // namespace velmora::testing
