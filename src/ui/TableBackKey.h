// The back key at the table. The first rule that applies wins, so the dialog on top
// closes first:
//   1. the info dialog is showing: close it (and the dim layer) and leave the table;
//   2. the private-table, share-code, join-code or rematch dialog is showing (in that
//      order): close it (and the dim layer) and leave the table;
//   3. the seat-count chooser is showing: close it (and the dim layer) and leave the table;
//   4. the quit question is showing: close the result screen if it is open, the dim layer
//      and the question; the game goes on;
//   5. otherwise: dim and ask the quit question.
// The table controller calls it from its back-key handler with its own dialogs.
#pragma once

#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <cstdint>

namespace velmora {

class ChoosePlayersDialog;
class JoinRoomDialog;
class PrivateTableDialog;
class QuitDialog;
class RematchRequestDialog;
class ResultDialog;
class ResultScreen;
class ShareRoomCodeDialog;
class TableLink;

struct TableDialogs {
    engine::Handle<ResultDialog> mInfoDialog;
    engine::Handle<PrivateTableDialog> mPrivateTableDialog;
    engine::Handle<ShareRoomCodeDialog> mShareDialog;
    engine::Handle<JoinRoomDialog> mJoinRoomDialog;
    engine::Handle<RematchRequestDialog> mRematchRequestDialog;
    engine::Handle<ChoosePlayersDialog> mChoosePlayerDialog;
    engine::Handle<QuitDialog> mQuitDialog;
    engine::Handle<ResultScreen> mResultScreen;

    // The ones on the table controller's object (absent ones stay null).
    static TableDialogs lookup(const engine::SceneObject& controller);
};

enum class BackKeyOutcome : std::uint8_t {
    LeftTable,        // rules 1 to 3
    ClosedQuitDialog, // rule 4
    OpenedQuitDialog, // rule 5
    Nothing,          // no quit dialog to ask with
};

BackKeyOutcome onTableBackKey(const TableDialogs& dialogs, TableLink& table);

} // namespace velmora
