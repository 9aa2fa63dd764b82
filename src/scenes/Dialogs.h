// The game scene's dialogs: the info dialog (title, message, OK) and the quit question
// (Yes, No), each a panel parked above the view, with its dialog component on the table
// controller's object. The dim layer behind them is the table's.
#pragma once

#include "engine/SceneObject.h"
#include "ui/QuitDialog.h"
#include "ui/ResultDialog.h"

namespace velmora::scenes {

struct GameDialogs {
    ResultDialog* mInfoDialog = nullptr;
    QuitDialog* mQuitDialog = nullptr;
};

// Panels under `canvas` (drawn over what is there already), components on `controller`.
GameDialogs buildGameDialogs(engine::SceneObject& canvas, engine::SceneObject& controller);

} // namespace velmora::scenes
