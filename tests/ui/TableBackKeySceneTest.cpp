// The back key at the table with the game scene's dialogs: the dialog on top (by the
// table's order) closes first and leaves the table; the quit question comes and goes.
#include "PrivateTableDouble.h"
#include "engine/App.h"
#include "scenes/Dialogs.h"
#include "scenes/PrivateTableDialogs.h"
#include "scenes/ResultScreenPanel.h"
#include "ui/TableBackKey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::FakeOnlineTable;
using ::testing::IsEmpty;

// Builds the real dialogs of the table around a fake table that records the calls it gets, then
// passes the back key to onTableBackKey. Each test compares the returned outcome with the dialogs
// still showing, the dim layer and the recorded calls. The dialogs must be built on the controller
// before TableDialogs::lookup searches it, and one step runs before a test uses them.
struct BackKeyScene {
    BackKeyScene() {
        engine::SceneObject& canvas = app.createObject("Canvas");
        dim = &app.createObject("DialogBG", &canvas);
        // Off at first, so that a test can see the key switch it on.
        dim->setActive(false);
        engine::SceneObject& controller = app.createObject("GameManager");
        table = &controller.addComponent<FakeOnlineTable>();
        table->mDialogBG = *dim;
        scenes::buildResultScreen(canvas, controller);
        scenes::buildPrivateTableDialogs(canvas, controller);
        scenes::buildGameDialogs(canvas, controller);
        dialogs = TableDialogs::lookup(controller);
        app.step();
    }

    // The dialogs by the names the cases use.
    Dialog* named(std::string_view name) const {
        if (name == "info")
            return dialogs.mInfoDialog.get();
        if (name == "private")
            return dialogs.mPrivateTableDialog.get();
        if (name == "share")
            return dialogs.mShareDialog.get();
        if (name == "join")
            return dialogs.mJoinRoomDialog.get();
        if (name == "rematch")
            return dialogs.mRematchRequestDialog.get();
        if (name == "choose")
            return dialogs.mChoosePlayerDialog.get();
        if (name == "quit")
            return dialogs.mQuitDialog.get();
        // A misspelt name in a case fails here with the name in the message, instead of handing a
        // null pointer to the caller.
        throw std::invalid_argument(std::string(name));
    }

    engine::App app;
    engine::SceneObject* dim = nullptr;
    FakeOnlineTable* table = nullptr;
    TableDialogs dialogs;
};

TEST(TableBackKeySceneTest, EveryDialogIsFound) {
    BackKeyScene scene;
    for (const char* name : {"info", "private", "share", "join", "rematch", "choose", "quit"}) {
        EXPECT_NE(scene.named(name), nullptr) << name;
    }
    EXPECT_NE(scene.dialogs.mResultScreen.get(), nullptr);
}

TEST(TableBackKeySceneTest, TheDialogOnTopClosesFirstAndLeavesTheTable) {
    struct Case {
        std::vector<const char*> mShowing;
        const char* mCloses;
    };
    // Each case lists what is showing and the one dialog that must close. The order is info,
    // private, share, join, rematch, choose, so with rematch, choose and quit showing, rematch
    // goes and the other two stay. Quit is showing in several cases and never takes the key from
    // the others.
    const Case cases[] = {
        {{"info", "private", "share", "join", "rematch", "choose", "quit"}, "info"},
        {{"private", "share", "join", "rematch", "choose"}, "private"},
        {{"share", "join", "rematch", "choose", "quit"}, "share"},
        {{"join", "rematch", "choose"}, "join"},
        {{"rematch", "choose", "quit"}, "rematch"},
        {{"choose", "quit"}, "choose"},
        {{"join"}, "join"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mCloses);
        // A new scene for each case, since the key press changes the dialogs, the dim layer and
        // the recorded calls.
        BackKeyScene scene;
        for (const char* name : test.mShowing) {
            scene.named(name)->show();
        }
        // Switched on by hand after the dialogs are shown, so the check below proves that the key
        // press cleared it, whether or not a dialog had dimmed.
        scene.dim->setActive(true);

        EXPECT_EQ(onTableBackKey(scene.dialogs, *scene.table), BackKeyOutcome::LeftTable);
        EXPECT_THAT(scene.table->mCalls, ElementsAre("quitApp"));
        EXPECT_FALSE(scene.dim->activeSelf());
        for (const char* name : test.mShowing) {
            EXPECT_EQ(scene.named(name)->isShowing, std::string_view(name) != test.mCloses) << name;
        }
    }
}

TEST(TableBackKeySceneTest, TheQuitQuestionComesAndGoesAndTheGameGoesOn) {
    BackKeyScene scene;
    Dialog& quit = *scene.named("quit");
    // With nothing showing, the first press opens the question and dims the table.
    EXPECT_EQ(onTableBackKey(scene.dialogs, *scene.table), BackKeyOutcome::OpenedQuitDialog);
    EXPECT_TRUE(quit.isShowing);
    EXPECT_TRUE(scene.dim->activeSelf());

    ResultScreen& results = *scene.dialogs.mResultScreen;
    results.setPlayers({});
    // The result screen opens even for an empty player list. If it did not, the later check that
    // it has closed would prove nothing.
    ASSERT_TRUE(results.isShowing);
    // Drops what the fake has recorded so far, so that only the calls of the second press are
    // compared.
    scene.table->mCalls.clear();
    EXPECT_EQ(onTableBackKey(scene.dialogs, *scene.table), BackKeyOutcome::ClosedQuitDialog);
    EXPECT_FALSE(quit.isShowing);
    EXPECT_FALSE(scene.dim->activeSelf());
    EXPECT_FALSE(results.isShowing) << "the result screen closes with the question";
    EXPECT_THAT(scene.table->mCalls, ElementsAre("showAds")) << "and the table is not left";
}

TEST(TableBackKeySceneTest, WithoutAQuitDialogTheKeyDoesNothing) {
    BackKeyScene scene;
    // A default TableDialogs refers to no dialogs, so there is nothing to close and no question to
    // open. The key then makes no call on the table and leaves the dim layer off.
    TableDialogs none;
    EXPECT_EQ(onTableBackKey(none, *scene.table), BackKeyOutcome::Nothing);
    EXPECT_THAT(scene.table->mCalls, IsEmpty());
    EXPECT_FALSE(scene.dim->activeSelf());
}

} // namespace
} // namespace velmora
