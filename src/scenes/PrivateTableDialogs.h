// The game scene's dialogs of private tables and rematches: the create-or-join question,
// the seat-count chooser, the join-code dialog with its keypad, the share-code dialog and
// the rematch request, each a panel parked above the view with its component on the table
// controller's object; and the share sheet's toast. The buttons that reach the table go
// through its PrivateTableLink.
#pragma once

#include "engine/SceneObject.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ShareRoomCodeDialog.h"
#include "ui/ShareSheet.h"

#include <functional>

namespace velmora {
class PrivateTableLink;
}

namespace velmora::scenes {

struct PrivateTableDialogs {
    PrivateTableDialog* mPrivateTableDialog = nullptr;
    ChoosePlayersDialog* mChoosePlayerDialog = nullptr;
    JoinRoomDialog* mJoinRoomDialog = nullptr;
    ShareRoomCodeDialog* mShareDialog = nullptr;
    RematchRequestDialog* mRematchRequestDialog = nullptr;
    ShareSheet* mShareSheet = nullptr;
};

// Panels under `canvas` (drawn over what is there already), components on `controller`.
PrivateTableDialogs buildPrivateTableDialogs(engine::SceneObject& canvas,
                                             engine::SceneObject& controller);

// A button action that calls the controller's PrivateTableLink, when it has one.
std::function<void()> onPrivateTable(engine::SceneObject& controller,
                                     std::function<void(PrivateTableLink&)> call);

} // namespace velmora::scenes
