// The game scene "GameScene4P": the table laid out for 1920 x 1080 with every object the
// table controller uses (hand area, seat places with their timers, rings and markers,
// stock, discard pile, joker place, buttons, banners, progress panel, dim layer, the card,
// group bar and flying-chips templates), the dialogs and the result screen.
#pragma once

#include "engine/App.h"

namespace velmora {
class GameManager;
}

namespace velmora::scenes {

inline constexpr const char* GAME_SCENE = "GameScene4P";

// Builds the scene's objects now (call it inside a scene load, where the lifecycle is
// held, or hold it yourself) and returns the table controller.
GameManager& buildGameScene4P(engine::App& app);

// Makes "GameScene4P" loadable by name.
void registerGameScene4P(engine::App& app);

} // namespace velmora::scenes
