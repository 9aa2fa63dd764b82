// The dialog family in virtual time: slides, texts, the dim layer and the buttons'
// handlers, with and without a table behind them.
#include "UiTestSupport.h"

#include "engine/App.h"
#include "engine/TextLabel.h"
#include "ui/QuitDialog.h"
#include "ui/ResultDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::FakeTable;

// Runs the result and quit dialogs inside an engine app whose clock moves only when a test steps
// it, and checks panel positions, label texts, the dim layer and the calls the table receives.
// Each test that needs the full layout builds its own DialogScene, which wires objects to
// components by hand and steps once before use. Tests then call show, hide or a button handler
// directly and advance time with runFor. Flags and the dim layer change within the call itself,
// while a panel reaches its place after a slide of 0.3 seconds.
constexpr engine::Vector3 kShown{0.0f, 0.0f, 0.0f};
// Parked and shown differ in y alone, so the tests can follow a slide by reading y. The end
// positions are compared exactly, which means a slide has to finish on its target and not merely
// near it.
constexpr engine::Vector3 kParked{0.0f, 1000.0f, 0.0f};
constexpr engine::Vector3 kQuitParked{0.0f, 1500.0f, 0.0f};

// The game scene's arrangement: dialogs on the controller's object with the table, their
// panels and the dim layer elsewhere on the canvas.
struct DialogScene {
    // Without a table the pointer stays null and nothing links the dialogs to the dim layer, so
    // such a test must not read scene.table.
    explicit DialogScene(bool withTable = true) {
        engine::SceneObject& canvas = app.createObject("canvas");
        engine::SceneObject& dim = app.createObject("dialogBG", &canvas);
        // The layer starts off, so finding it active later shows that a dialog switched it on.
        dim.setActive(false);
        infoPanel = &makePanel(canvas, "infoDialog", kParked);
        quitPanel = &makePanel(canvas, "quitDialog", kQuitParked);
        title = &infoPanel->createChild("title").addComponent<engine::TextLabel>();
        message = &infoPanel->createChild("message").addComponent<engine::TextLabel>();

        engine::SceneObject& controller = app.createObject("GameManager");
        if (withTable) {
            // The dialogs are handed no table pointer; sharing the controller object with it is
            // their link.
            table = &controller.addComponent<FakeTable>();
            table->mDialogBG = dim;
        }
        info = &controller.addComponent<ResultDialog>();
        info->mDialog = *infoPanel;
        info->mTitle = title;
        info->mMessage = message;
        quit = &controller.addComponent<QuitDialog>();
        quit->mDialog = *quitPanel;
        dimLayer = &dim;
        app.step(); // the components start
    }

    static engine::SceneObject& makePanel(engine::SceneObject& canvas, const char* name,
                                          engine::Vector3 parked) {
        engine::SceneObject& panel = canvas.createChild(name);
        panel.setLocalPosition(parked);
        return panel;
    }

    // The app owns the objects and components, so the raw pointers below are good only while it
    // lives and their object has not been destroyed.
    engine::App app;
    engine::SceneObject* dimLayer = nullptr;
    engine::SceneObject* infoPanel = nullptr;
    engine::SceneObject* quitPanel = nullptr;
    engine::TextLabel* title = nullptr;
    engine::TextLabel* message = nullptr;
    FakeTable* table = nullptr;
    ResultDialog* info = nullptr;
    QuitDialog* quit = nullptr;
};

TEST(DialogTest, ShowSlidesInOverThreeTenthsWithUpperCaseTitleAndDim) {
    DialogScene scene;
    scene.info->show("wrong show", "You declared a wrong show, you lose $80");

    EXPECT_EQ(scene.title->mText, "WRONG SHOW");
    EXPECT_EQ(scene.message->mText, "You declared a wrong show, you lose $80");
    EXPECT_TRUE(scene.info->isShowing);
    EXPECT_TRUE(scene.dimLayer->activeSelf());
    EXPECT_TRUE(scene.infoPanel->activeSelf());

    // Half the slide time has passed, but only a range is checked, so the curve of the slide may
    // change without breaking this.
    scene.app.runFor(0.15);
    const float halfway = scene.infoPanel->localPosition().y;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1000.0f);
    scene.app.runFor(0.15);
    EXPECT_EQ(scene.infoPanel->localPosition(), kShown);
}

TEST(DialogTest, HideParksThePanelAboveTheViewStillActive) {
    DialogScene scene;
    scene.info->show("Info", "text");
    scene.app.runFor(0.3);
    scene.info->hide();

    // No time has passed since hide, so the flag and the dim layer must not wait for the slide to
    // end.
    EXPECT_FALSE(scene.info->isShowing);
    EXPECT_FALSE(scene.dimLayer->activeSelf());
    scene.app.runFor(0.3);
    EXPECT_EQ(scene.infoPanel->localPosition(), kParked);
    EXPECT_TRUE(scene.infoPanel->activeSelf());
}

TEST(DialogTest, ShowWithoutTextsKeepsTheTexts) {
    DialogScene scene;
    scene.info->show("first", "message one");
    scene.info->hide();
    // The call has no arguments, so the labels must still hold what the first show wrote,
    // upper-cased title included.
    scene.info->show();
    EXPECT_EQ(scene.title->mText, "FIRST");
    EXPECT_EQ(scene.message->mText, "message one");
    EXPECT_TRUE(scene.info->isShowing);
}

TEST(DialogTest, ShowingAgainReplaysTheSlideFromWhereThePanelStands) {
    DialogScene scene;
    scene.info->show("a", "b");
    scene.app.runFor(0.3);
    scene.info->hide();
    // A third of the hide slide leaves the panel between both ends, which the two assertions make
    // sure of before the replay is tested.
    scene.app.runFor(0.1);
    const float partway = scene.infoPanel->localPosition().y;
    ASSERT_GT(partway, 0.0f);
    ASSERT_LT(partway, 1000.0f);

    scene.info->show();
    scene.app.step();
    EXPECT_LT(scene.infoPanel->localPosition().y, partway) << "the new slide heads down at once";
    // The step above already used one frame of 1/60 second, so this brings the time since show to
    // exactly 0.3.
    scene.app.runFor(0.3 - 1.0 / 60.0);
    EXPECT_EQ(scene.infoPanel->localPosition(), kShown);
    // Half a second outlasts a whole slide, so a hide slide still running would have pulled the
    // panel away by now.
    scene.app.runFor(0.5);
    EXPECT_EQ(scene.infoPanel->localPosition(), kShown) << "the hide slide was replaced";
}

TEST(DialogTest, HidingADialogThatIsNotShowingMovesItOutAgain) {
    DialogScene scene;
    // At 400 the panel is at neither end, so hide has to start a slide even though isShowing is
    // already false.
    scene.infoPanel->setLocalPosition({0.0f, 400.0f, 0.0f});
    scene.info->hide();
    EXPECT_FALSE(scene.info->isShowing);
    scene.app.runFor(0.3);
    EXPECT_EQ(scene.infoPanel->localPosition(), kParked);
}

TEST(DialogTest, InfoOkConfirmsThroughTheTable) {
    DialogScene scene;
    scene.info->show("x", "y");
    scene.info->onConfirm();
    EXPECT_THAT(scene.table->mCalls, ElementsAre("onHideInfoDialog"));
}

TEST(DialogTest, QuitDialogHasNoTextsAndParksHigher) {
    DialogScene scene;
    scene.title->mText = "kept";
    // A real label is attached so that ignoring the texts can be observed; with no label there
    // would be nothing to overwrite.
    scene.quit->mTitle = scene.title;
    scene.quit->show("ignored", "ignored");
    EXPECT_EQ(scene.title->mText, "kept");
    EXPECT_TRUE(scene.dimLayer->activeSelf());
    scene.app.runFor(0.3);
    EXPECT_EQ(scene.quitPanel->localPosition(), kShown);

    scene.quit->onNo();
    scene.app.runFor(0.3);
    EXPECT_EQ(scene.quitPanel->localPosition(), kQuitParked);
    EXPECT_FALSE(scene.quit->isShowing);
    EXPECT_FALSE(scene.dimLayer->activeSelf());
    EXPECT_THAT(scene.table->mCalls, IsEmpty()) << "No goes back to the game";
}

TEST(DialogTest, QuitYesHidesThenLeavesTheTable) {
    DialogScene scene;
    scene.quit->show();
    scene.quit->onYes();
    EXPECT_FALSE(scene.quit->isShowing);
    EXPECT_FALSE(scene.dimLayer->activeSelf());
    EXPECT_THAT(scene.table->mCalls, ElementsAre("quitApp"));
}

TEST(DialogTest, WithoutATableTheDialogsStillSlideAndOkOnlyCloses) {
    DialogScene scene(/*withTable=*/false);
    scene.info->show("title scene", "no table here");
    scene.app.runFor(0.3);
    EXPECT_EQ(scene.infoPanel->localPosition(), kShown);
    EXPECT_FALSE(scene.dimLayer->activeSelf()) << "no table, no dim layer to show";

    // With no table to pass the confirmation to, the dialog has to close itself.
    scene.info->onConfirm();
    EXPECT_FALSE(scene.info->isShowing);
    scene.quit->show();
    scene.quit->onYes(); // nothing to leave
    EXPECT_FALSE(scene.quit->isShowing);
}

// The app is never stepped here, so the dialog cannot rely on its start having run and must find
// the table when show is called.
TEST(DialogTest, ADialogUsedBeforeItsFirstFrameStillFindsTheTable) {
    engine::App app;
    engine::SceneObject& dim = app.createObject("dialogBG");
    dim.setActive(false);
    engine::SceneObject& panel = app.createObject("panel");
    engine::SceneObject& controller = app.createObject("GameManager");
    auto& table = controller.addComponent<FakeTable>();
    table.mDialogBG = dim;
    auto& dialog = controller.addComponent<ResultDialog>();
    dialog.mDialog = panel;
    dialog.show("now", "before start");
    EXPECT_TRUE(dim.activeSelf());
}

TEST(DialogTest, ThePanelGoneLeavesTheFlagsConsistent) {
    DialogScene scene;
    scene.infoPanel->destroy();
    // The step lets the destroyed panel go before the dialog is used, so show and hide work with a
    // handle that has lost its object.
    scene.app.step();
    scene.info->show("a", "b");
    EXPECT_TRUE(scene.info->isShowing);
    scene.info->hide();
    EXPECT_FALSE(scene.info->isShowing);
}

TEST(DialogTest, TitlesUpperCaseAsciiOnly) {
    EXPECT_EQ(toUpperText("wrong show"), "WRONG SHOW");
    // In UTF-8 the é is two bytes outside ASCII, and both must pass through unchanged, as do
    // digits and spaces.
    EXPECT_EQ(toUpperText("Room 42 é"), "ROOM 42 é");
    EXPECT_EQ(toUpperText(""), "");
}

} // namespace
} // namespace velmora
