// The title scene "TitleScene" for 1920 x 1080: the menu with the player's profile panel,
// balance, the three play buttons and the reward button, the hint line, the "Loading Ad..."
// panel, the dim layer and the five dialogs (info, confirmation, picture picker, seat-count
// chooser, quit), all wired to the scene's TitleSceneScript.
#pragma once

#include "engine/App.h"
#include "scenes/Avatars.h"

namespace velmora {
class TitleSceneScript;
}

namespace velmora::scenes {

inline constexpr const char* TITLE_SCENE = "TitleScene";

// The info dialog's texts when no network is reachable.
inline constexpr const char* NO_INTERNET_TITLE = "NO INTERNET";
inline constexpr const char* NO_INTERNET_MESSAGE = "Please check your internet connection and try again.";

// Builds the scene's objects now (call it inside a scene load, where the lifecycle is
// held, or hold it yourself) and returns the controller.
TitleSceneScript& buildTitleScene(engine::App& app);

// Makes "TitleScene" loadable by name.
void registerTitleScene(engine::App& app);

} // namespace velmora::scenes
