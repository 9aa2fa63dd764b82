// The result screen's content: a full-screen panel (closed at start) with the rows'
// container, the Play Again and Rematch buttons and the countdown line, and the row
// template the screen fills once per seat. The ResultScreen component goes on the table
// controller's object.
#pragma once

#include "engine/SceneObject.h"
#include "ui/ResultScreen.h"

namespace velmora::scenes {

ResultScreen& buildResultScreen(engine::SceneObject& canvas, engine::SceneObject& controller);

// One row under `parent`, placed below the rows already there: "winnerBg", "localPlayer"
// ("profileMask"/"profile", "namebg"/"name"), "points" (the seat id, not shown),
// "chipsInfo"/"chips" and "cardsTarget". Inactive until the screen shows it.
engine::SceneObject& buildResultRow(engine::SceneObject& parent);

} // namespace velmora::scenes
