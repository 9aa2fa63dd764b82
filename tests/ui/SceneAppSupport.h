// For tests of both scenes together: a headless app with the title scene and the table
// registered, the player's data in a folder of the test's, and the connectivity probe
// pointed at a closed loopback port so nothing reaches the internet.
#pragma once

#include "LoopbackPorts.h"
#include "engine/App.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "ui/ConnectivityProbe.h"

#include <filesystem>

namespace velmora::testing {

inline void registerBothScenes(engine::App& app, const std::filesystem::path& dataFolder) {
    app.setDataFolder(dataFolder);
    app.settings().set(PROBE_ADDRESS_KEY, loopbackUrl(closedLoopbackPort()));
    scenes::registerTitleScene(app);
    scenes::registerGameScene4P(app);
}

// Loads the scene and runs until it has started.
inline void loadAndStart(engine::App& app, const char* scene) {
    app.loadScene(scene);
    app.step(); // built, awoken and enabled at the frame's end
    app.step(); // started
}

} // namespace velmora::testing
