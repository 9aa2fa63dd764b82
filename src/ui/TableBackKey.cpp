/*
 * Decides what one press of the back key does at the table. TableDialogs::lookup() gathers the
 * dialogs from the controller's object, and onTableBackKey() acts on the first one that is showing
 * or else turns to the quit question. The dim layer belongs to the table, so it is switched here
 * along with the dialogs.
 */
#include "ui/TableBackKey.h"

#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/QuitDialog.h"
#include "ui/RematchRequestDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ResultScreen.h"
#include "ui/ShareRoomCodeDialog.h"
#include "ui/TableLink.h"

#include <array>

namespace velmora {

namespace {

template <typename T> engine::Handle<T> componentOf(const engine::SceneObject& object) {
    return engine::Handle<T>(object.getComponent<T>());
}

void setDimmed(TableLink& table, bool dimmed) {
    if (engine::SceneObject* background = table.dialogBackground()) {
        background->setActive(dimmed);
    }
}

} // namespace

TableDialogs TableDialogs::lookup(const engine::SceneObject& controller) {
    TableDialogs dialogs;
    dialogs.mInfoDialog = componentOf<ResultDialog>(controller);
    dialogs.mPrivateTableDialog = componentOf<PrivateTableDialog>(controller);
    dialogs.mShareDialog = componentOf<ShareRoomCodeDialog>(controller);
    dialogs.mJoinRoomDialog = componentOf<JoinRoomDialog>(controller);
    dialogs.mRematchRequestDialog = componentOf<RematchRequestDialog>(controller);
    dialogs.mChoosePlayerDialog = componentOf<ChoosePlayersDialog>(controller);
    dialogs.mQuitDialog = componentOf<QuitDialog>(controller);
    dialogs.mResultScreen = componentOf<ResultScreen>(controller);
    return dialogs;
}

BackKeyOutcome onTableBackKey(const TableDialogs& dialogs, TableLink& table) {
    // Rules 1 to 3, in order of precedence.
    const std::array<Dialog*, 6> leaving{
        dialogs.mInfoDialog.get(),           dialogs.mPrivateTableDialog.get(),
        dialogs.mShareDialog.get(),          dialogs.mJoinRoomDialog.get(),
        dialogs.mRematchRequestDialog.get(), dialogs.mChoosePlayerDialog.get(),
    };
    // The array order is the precedence. Only the first showing dialog is closed, and the return
    // keeps the quit question from opening as well.
    for (Dialog* dialog : leaving) {
        if (dialog != nullptr && dialog->isShowing) {
            setDimmed(table, false);
            dialog->hide();
            table.quitApp();
            return BackKeyOutcome::LeftTable;
        }
    }
    QuitDialog* quit = dialogs.mQuitDialog.get();
    // Left before anything is dimmed, so the table is not darkened with no question on it.
    if (quit == nullptr) {
        return BackKeyOutcome::Nothing;
    }
    if (quit->isShowing) {
        // An open result screen does not catch the key by itself: the first press asks the
        // question and the second closes both. Its hide() also stops a running countdown.
        if (ResultScreen* screen = dialogs.mResultScreen.get();
            screen != nullptr && screen->isShowing) {
            screen->hide();
        }
        setDimmed(table, false);
        quit->hide();
        return BackKeyOutcome::ClosedQuitDialog;
    }
    setDimmed(table, true);
    quit->show();
    return BackKeyOutcome::OpenedQuitDialog;
}

} // namespace velmora
