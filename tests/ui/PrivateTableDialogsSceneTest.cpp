// The private-table, join-code, share-code, rematch and seat-count dialogs of the game
// scene, driven by taps and typing as a person would, against a table that writes down
// what they ask of it: slides and dim rules, the join code's four digits from keypad and
// keyboard, the share sheet's clipboard and toast, and the result screen's rematch button.
#include "PrivateTableDouble.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/InputScript.h"
#include "engine/headless/HeadlessBackend.h"
#include "scenes/Dialogs.h"
#include "scenes/PrivateTableDialogs.h"
#include "scenes/ResultScreenPanel.h"
#include "core/GameMode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::FakeOnlineTable;
using ::testing::IsEmpty;

// Drives each private-table dialog through its real buttons and input field, with a fake online
// table that records the calls it receives. A test shows a dialog, lets it slide from the parked
// to the shown position, then taps or types and takes the recorded calls, which also proves their
// order. The dim layer and the result screen share the same canvas, so tests can follow what one
// dialog leaves behind for the next. One test leaves the table out to see the dialogs work alone.
constexpr engine::Vector3 kShown{0.0f, 0.0f, 0.0f};
constexpr engine::Vector3 kParked{0.0f, 1000.0f, 0.0f};

struct PrivateTableScene {
    // Without the online table, table stays null and no dim layer is assigned, so such a test must
    // not use takeCalls.
    explicit PrivateTableScene(bool withOnlineTable = true) {
        canvas = &app.createObject("Canvas");
        dim = &app.createObject("DialogBG", canvas);
        dim->setActive(false);
        controller = &app.createObject("GameManager");
        if (withOnlineTable) {
            table = &controller->addComponent<FakeOnlineTable>();
            table->mDialogBG = *dim;
        }
        screen = &scenes::buildResultScreen(*canvas, *controller);
        dialogs = scenes::buildPrivateTableDialogs(*canvas, *controller);
        app.step();
    }

    engine::SceneObject& panelOf(const Dialog& dialog) const { return *dialog.mDialog.get(); }
    // Throws with the path in the message, so a renamed child fails the test as, say, "no
    // keypad/key7" instead of a null dereference.
    engine::SceneObject& part(const Dialog& dialog, std::string_view path) const {
        engine::SceneObject* found = panelOf(dialog).find(path);
        if (found == nullptr) {
            throw std::runtime_error("no " + std::string(path));
        }
        return *found;
    }
    // Shows the dialog and lets it slide in.
    void showAndSettle(Dialog& dialog) {
        dialog.show();
        // The full slide time is enough for the panel to come to rest at kShown, which taps rely
        // on because they aim at the current position.
        app.runFor(Dialog::SLIDE_SECONDS);
    }
    void tap(const engine::SceneObject& object) {
        const engine::Vector3 at = object.position();
        app.headless()->tap({at.x, at.y});
        app.step();
    }
    // '<' stands for the delete key and any other character names its own key, so "12<" taps key1,
    // key2 and keyDelete. Each tap gets its own frame.
    void tapKeys(JoinRoomDialog& join, std::string_view keys) {
        for (char key : keys) {
            tap(part(join, key == '<' ? "keypad/keyDelete" : "keypad/key" + std::string(1, key)));
        }
    }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the one before.
    std::vector<std::string> takeCalls() { return std::exchange(table->mCalls, {}); }

    // Comes first among the members so that it outlives the handles in dialogs when the scene is
    // destroyed.
    engine::App app;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* dim = nullptr;
    engine::SceneObject* controller = nullptr;
    FakeOnlineTable* table = nullptr;
    ResultScreen* screen = nullptr;
    scenes::PrivateTableDialogs dialogs;
};

TEST(PrivateTableDialogsSceneTest, EachSlidesInAndOutAndDimsOnlyWhereItShould) {
    PrivateTableScene scene;
    struct Case {
        const char* mName;
        Dialog* mDialog;
        bool mDims;
    };
    const Case cases[] = {
        {"private table", scene.dialogs.mPrivateTableDialog, false},
        {"choose players", scene.dialogs.mChoosePlayerDialog, false},
        {"join room", scene.dialogs.mJoinRoomDialog, true},
        {"share code", scene.dialogs.mShareDialog, false},
        {"rematch", scene.dialogs.mRematchRequestDialog, true},
    };
    // The dialogs share one scene, so each round has to end with its panel parked and the dim
    // layer off for the next one's checks to hold.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        engine::SceneObject& panel = scene.panelOf(*test.mDialog);
        EXPECT_EQ(panel.localPosition(), kParked);
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_FALSE(test.mDialog->isShowing);

        test.mDialog->show();
        EXPECT_TRUE(test.mDialog->isShowing);
        // Checked before any frame runs: show switches the dim layer at once and only the slide
        // takes time.
        EXPECT_EQ(scene.dim->activeSelf(), test.mDims);
        scene.app.runFor(Dialog::SLIDE_SECONDS);
        EXPECT_EQ(panel.localPosition(), kShown);

        // A dialog that never dims leaves the controller's dim layer as it is, both ways.
        scene.dim->setActive(true);
        test.mDialog->hide();
        EXPECT_FALSE(test.mDialog->isShowing);
        // The layer was forced on just before, so a dialog that dims must have turned it off, and
        // one that does not must have left it on.
        EXPECT_EQ(scene.dim->activeSelf(), !test.mDims);
        scene.app.runFor(Dialog::SLIDE_SECONDS);
        EXPECT_EQ(panel.localPosition(), kParked);
        EXPECT_TRUE(panel.activeSelf());
        scene.dim->setActive(false);

        // Hiding one that is not showing moves it out again and leaves it not showing.
        panel.setLocalPosition({0.0f, 400.0f, 0.0f});
        test.mDialog->hide();
        EXPECT_FALSE(test.mDialog->isShowing);
        scene.app.runFor(Dialog::SLIDE_SECONDS);
        EXPECT_EQ(panel.localPosition(), kParked);
    }
}

TEST(PrivateTableDialogsSceneTest, ShowingAgainReplaysTheSlideAndStartsTheCodeAfresh) {
    PrivateTableScene scene;
    JoinRoomDialog& join = *scene.dialogs.mJoinRoomDialog;
    scene.showAndSettle(join);
    scene.tapKeys(join, "1234");
    // Join has to be enabled here, or finding it disabled at the end would prove nothing.
    ASSERT_TRUE(join.mJoinRoomBtn->mInteractable);
    join.hide();
    scene.app.runFor(0.1);
    // Taken while the panel is still sliding out. One frame after show it must already be lower
    // than this, which rules out finishing the old slide or jumping back to the top first.
    const float partway = scene.panelOf(join).localPosition().y;
    ASSERT_GT(partway, 0.0f);

    join.show();
    scene.app.step();
    EXPECT_LT(scene.panelOf(join).localPosition().y, partway)
        << "the slide heads down again at once";
    scene.app.runFor(Dialog::SLIDE_SECONDS);
    EXPECT_EQ(scene.panelOf(join).localPosition(), kShown);
    EXPECT_EQ(join.mRoomCodeInput->text(), "");
    EXPECT_FALSE(join.mJoinRoomBtn->mInteractable) << "showing disables Join";
}

TEST(PrivateTableDialogsSceneTest, CreateAndJoinHandOverToTheNextDialog) {
    PrivateTableScene scene;
    PrivateTableDialog& choice = *scene.dialogs.mPrivateTableDialog;
    scene.dim->setActive(true); // the table opens the choice over the dim layer
    scene.showAndSettle(choice);
    scene.tap(scene.part(choice, "createButton"));
    // The flag has to reach the table before onChooseCreate, so the table already knows which path
    // was picked when it is asked to go on.
    EXPECT_THAT(scene.takeCalls(), ElementsAre("setCreateRoom true", "onChooseCreate"));
    EXPECT_TRUE(scene.table->mCreateRoom);
    EXPECT_FALSE(choice.isShowing);
    EXPECT_TRUE(scene.dim->activeSelf()) << "the seat-count chooser follows over the dim layer";

    // Turned off so that finding it on at the end shows the Join path switched it on; the fake's
    // onJoinRoom only records its call.
    scene.dim->setActive(false);
    scene.showAndSettle(choice);
    scene.tap(scene.part(choice, "joinButton"));
    EXPECT_THAT(scene.takeCalls(), ElementsAre("setCreateRoom false", "onJoinRoom"));
    EXPECT_FALSE(scene.table->mCreateRoom);
    EXPECT_FALSE(choice.isShowing);
    EXPECT_TRUE(scene.dim->activeSelf());
}

TEST(PrivateTableDialogsSceneTest, TheKeypadTypesFourDigitsAndJoinWaitsForTheFourth) {
    PrivateTableScene scene;
    JoinRoomDialog& join = *scene.dialogs.mJoinRoomDialog;
    scene.showAndSettle(join);
    engine::Button& button = *join.mJoinRoomBtn;
    // Reads the colour anew on each call, so the same check works before and after the button
    // changes state.
    const auto face = [&] {
        return button.object().getComponent<engine::Image>()->mColor;
    };

    scene.tapKeys(join, "123");
    EXPECT_EQ(join.mRoomCodeText->mText, "123");
    EXPECT_FALSE(button.mInteractable);
    EXPECT_EQ(face(), JoinRoomDialog::DISABLED_TINT);
    scene.tap(button.object());
    EXPECT_THAT(scene.takeCalls(), IsEmpty()) << "Join does nothing with three digits";

    scene.tapKeys(join, "4");
    EXPECT_TRUE(button.mInteractable);
    EXPECT_EQ(face(), engine::Color{});
    // The fifth digit is dropped and does not push out an earlier one, so the code stays 1234.
    scene.tapKeys(join, "5");
    EXPECT_EQ(join.mRoomCodeText->mText, "1234") << "four digits at most";
    scene.tapKeys(join, "<");
    EXPECT_EQ(join.mRoomCodeText->mText, "123");
    EXPECT_FALSE(button.mInteractable);
    scene.tapKeys(join, "9");

    scene.tap(button.object());
    // The keys 1 2 3 4 5 < 9 leave 1239: 5 is ignored, delete takes the 4, and 9 fills the fourth
    // place. The suffix +quit is how the fake records that the progress panel was asked to show
    // its quit button.
    EXPECT_THAT(scene.takeCalls(), ElementsAre("joinRoom 1239", "hidePlayers",
                                               std::string("showProgress ") +
                                                   JoinRoomDialog::JOINING_ROOM + " +quit"));
    // The code stays readable after the dialog has closed.
    EXPECT_EQ(join.roomCode(), "1239");
    EXPECT_FALSE(join.isShowing);
    EXPECT_FALSE(scene.dim->activeSelf());
}

TEST(PrivateTableDialogsSceneTest, TheKeyboardTypesDigitsOnlyWhileTheDialogShows) {
    PrivateTableScene scene;
    JoinRoomDialog& join = *scene.dialogs.mJoinRoomDialog;
    engine::HeadlessBackend& keyboard = *scene.app.headless();
    keyboard.textInput("12");
    scene.app.step();
    EXPECT_EQ(join.mRoomCodeInput->text(), "") << "a hidden dialog takes no typing";

    scene.showAndSettle(join);
    keyboard.textInput("1a");
    // Input arrives in chunks of any length and is filtered character by character: "1a", a space,
    // "2" with the foreign digit, and "3" leave 123.
    keyboard.textInput(" ");
    keyboard.textInput("2\xd9\xa3"); // a digit of another script is not a room code digit
    keyboard.textInput("3");
    keyboard.keyDown(engine::Key::Enter); // Join is not enabled yet: nothing happens
    scene.app.step();
    EXPECT_EQ(join.mRoomCodeText->mText, "123");
    EXPECT_FALSE(join.mJoinRoomBtn->mInteractable);
    EXPECT_TRUE(join.isShowing);

    // All three inputs are handled in order within one frame: Backspace cuts 123 to 12, then 78
    // completes 1278.
    keyboard.keyDown(engine::Key::Backspace);
    keyboard.textInput("78");
    scene.app.step();
    EXPECT_EQ(join.mRoomCodeText->mText, "1278");
    EXPECT_TRUE(join.mJoinRoomBtn->mInteractable);
    keyboard.keyDown(engine::Key::Enter);
    scene.app.step();
    EXPECT_THAT(scene.takeCalls(), ElementsAre("joinRoom 1278", "hidePlayers",
                                               std::string("showProgress ") +
                                                   JoinRoomDialog::JOINING_ROOM + " +quit"));

    keyboard.textInput("5");
    scene.app.step();
    EXPECT_EQ(join.mRoomCodeInput->text(), "1278") << "closing gave the keyboard up";
}

TEST(PrivateTableDialogsSceneTest, AnInputScriptTapsTheKeypadAndTypesTheLastDigit) {
    PrivateTableScene scene;
    scene.dialogs.mJoinRoomDialog->show();
    // The first tap waits until 0.5 seconds so the panel can slide in. The keys 4, 8, 7, delete, 2
    // give 482; the first Join tap finds three digits and does nothing, and the typed 1 makes 4821
    // for the second.
    const engine::InputScriptParse script = engine::parseInputScript(
        "0.5 tap-object Canvas/joinRoomDialog/keypad/key4\n"
        "0.6 tap-object Canvas/joinRoomDialog/keypad/key8\n"
        "0.7 tap-object Canvas/joinRoomDialog/keypad/key7\n"
        "0.8 tap-object Canvas/joinRoomDialog/keypad/keyDelete\n"
        "0.9 tap-object Canvas/joinRoomDialog/keypad/key2\n"
        "1.0 tap-object Canvas/joinRoomDialog/joinButton\n" // three digits: nothing yet
        "1.1 text 1\n"
        "1.2 tap-object Canvas/joinRoomDialog/joinButton\n");
    ASSERT_TRUE(script) << script.mError;
    auto& player = scene.app.createObject("script").addComponent<engine::InputScriptPlayer>();
    player.setSteps(script.mSteps);
    // The last step is due at 1.2 seconds, so the limit of 3 is only reached if the player gets
    // stuck.
    ASSERT_TRUE(scene.app.runUntil([&] { return player.finished(); }, 3.0));
    // One more frame, so that the effect of the final tap is in before the calls are read.
    scene.app.step();
    EXPECT_THAT(scene.takeCalls(), ElementsAre("joinRoom 4821", "hidePlayers",
                                               std::string("showProgress ") +
                                                   JoinRoomDialog::JOINING_ROOM + " +quit"));
}

TEST(PrivateTableDialogsSceneTest, TheLastCodeIsKeptPerApp) {
    PrivateTableScene first;
    // Both apps are alive at once, so a code kept in anything shared by the process would show up
    // in the second one.
    PrivateTableScene second;
    EXPECT_EQ(first.dialogs.mJoinRoomDialog->roomCode(), "");
    first.showAndSettle(*first.dialogs.mJoinRoomDialog);
    first.tapKeys(*first.dialogs.mJoinRoomDialog, "4821");
    first.tap(first.dialogs.mJoinRoomDialog->mJoinRoomBtn->object());
    EXPECT_EQ(first.dialogs.mJoinRoomDialog->roomCode(), "4821");
    EXPECT_EQ(second.dialogs.mJoinRoomDialog->roomCode(), "");
}

TEST(PrivateTableDialogsSceneTest, TheShareDialogShowsTheCodeSharesItAndGoesOnToWait) {
    PrivateTableScene scene;
    ShareRoomCodeDialog& share = *scene.dialogs.mShareDialog;
    // Read before show, so the check below can tell that the first argument never reaches the
    // title.
    const std::string title = scene.part(share, "title").getComponent<engine::TextLabel>()->mText;
    share.show("anything", "4821");
    scene.app.runFor(Dialog::SLIDE_SECONDS);
    EXPECT_EQ(share.mMessage->mText, "4821");
    EXPECT_EQ(scene.part(share, "title").getComponent<engine::TextLabel>()->mText, title)
        << "only the message is set";
    EXPECT_GE(share.mMessage->mFontSize, 120.0f) << "the code is read out to friends";
    EXPECT_FALSE(scene.dim->activeSelf());

    scene.tap(scene.part(share, "shareButton"));
    EXPECT_THAT(scene.takeCalls(), ElementsAre("shareRoomCode"));
    EXPECT_TRUE(share.isShowing);

    scene.tap(scene.part(share, "joinButton"));
    EXPECT_THAT(scene.takeCalls(), ElementsAre("waitForFriends"));
    EXPECT_FALSE(share.isShowing);
    // The layer was still off before these taps, so it is going on to wait that turned it on.
    EXPECT_TRUE(scene.dim->activeSelf()) << "the progress panel waits over the dim layer";
}

TEST(PrivateTableDialogsSceneTest, SharingCopiesTheTextAndAToastSaysSoForAWhile) {
    PrivateTableScene scene;
    ShareSheet& sheet = *scene.dialogs.mShareSheet;
    engine::SceneObject& toast = sheet.mToast->object();
    EXPECT_FALSE(toast.activeSelf());

    sheet.share({"Velmora", "Share via", "join me with 4821"});
    // Of the three texts passed in, only the last, the message itself, goes to the clipboard.
    EXPECT_EQ(scene.app.clipboard().text(), "join me with 4821");
    EXPECT_TRUE(toast.activeInHierarchy());
    EXPECT_EQ(sheet.mToast->mLabel->mText, ShareSheet::COPIED);

    // The second share comes one second before the first toast would end. The check 1.5 seconds
    // later is half a second past that end, so the toast is still up only if sharing again
    // restarted its time.
    scene.app.runFor(ShareSheet::TOAST_SECONDS - 1.0);
    sheet.share({"Velmora", "Share via", "again"}); // a second share keeps it up longer
    scene.app.runFor(1.5);
    EXPECT_TRUE(toast.activeSelf());
    scene.app.runFor(ShareSheet::TOAST_SECONDS);
    EXPECT_FALSE(toast.activeSelf());
    EXPECT_EQ(scene.app.clipboard().text(), "again");
}

TEST(PrivateTableDialogsSceneTest, TheRematchRequestKeepsItsTextsAndAnswers) {
    PrivateTableScene scene;
    RematchRequestDialog& rematch = *scene.dialogs.mRematchRequestDialog;
    rematch.show("Rematch?", "Lily has sent a rematch request");
    scene.app.runFor(Dialog::SLIDE_SECONDS);
    EXPECT_EQ(rematch.mTitle->mText, "Rematch?") << "not upper-cased";
    EXPECT_EQ(rematch.mMessage->mText, "Lily has sent a rematch request");

    scene.tap(scene.part(rematch, "acceptButton"));
    EXPECT_THAT(scene.takeCalls(), ElementsAre("onRematchAccepted"));
    EXPECT_TRUE(rematch.isShowing) << "the table closes it with the result screen";

    // Accepting left the dialog open, so Reject can be tapped without showing it again.
    scene.tap(scene.part(rematch, "rejectButton"));
    EXPECT_THAT(scene.takeCalls(), ElementsAre("onRematchRejected"));
    EXPECT_FALSE(rematch.isShowing);
}

TEST(PrivateTableDialogsSceneTest, TheSeatCountButtonsChooseAndTheMessageCarriesTheCode) {
    PrivateTableScene scene;
    ChoosePlayersDialog& choose = *scene.dialogs.mChoosePlayerDialog;
    choose.show("choose players", "4821");
    scene.app.runFor(Dialog::SLIDE_SECONDS);
    EXPECT_EQ(choose.mTitle->mText, "CHOOSE PLAYERS");
    // The second argument is the bare code, and the dialog puts the caption in front of it.
    EXPECT_EQ(choose.mMessage->mText, "ROOM CODE: 4821");
    // The buttons are tapped in turn without another show, and each must report its own seat
    // count.
    for (const char* button : {"twoPlayers", "threePlayers", "fourPlayers"}) {
        scene.tap(scene.part(choose, button));
    }
    EXPECT_THAT(scene.takeCalls(),
                ElementsAre("onPlayersChosen 2", "onPlayersChosen 3", "onPlayersChosen 4"));
}

TEST(PrivateTableDialogsSceneTest, TheResultScreensRematchButtonAsksTheTable) {
    PrivateTableScene scene;
    scene.screen->setPlayers({});
    scene.screen->prepareTable(GameMode::PRIVATE_TABLE);
    // Throws away the calls made while the screen opened, leaving only those from the tap.
    scene.takeCalls();
    // Checks the parents as well as the button's own flag, since a button under an inactive screen
    // could not be tapped.
    ASSERT_TRUE(scene.screen->mRematchButton->activeInHierarchy());
    scene.tap(*scene.screen->mRematchButton);
    EXPECT_THAT(scene.takeCalls(), ElementsAre("sendRematchRequest"));
}

TEST(PrivateTableDialogsSceneTest, WithoutAnOnlineTableTheButtonsOnlyCloseTheirDialogs) {
    PrivateTableScene scene(/*withOnlineTable=*/false);
    std::vector<std::string> lines;
    // Set after the scene is built, so the collected lines come from using the dialogs and not
    // from building them.
    scene.app.log().setSink(
        [&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    PrivateTableDialog& choice = *scene.dialogs.mPrivateTableDialog;
    scene.showAndSettle(choice);
    scene.tap(scene.part(choice, "createButton"));
    EXPECT_FALSE(choice.isShowing);

    JoinRoomDialog& join = *scene.dialogs.mJoinRoomDialog;
    scene.showAndSettle(join);
    scene.tapKeys(join, "1234");
    scene.tap(join.mJoinRoomBtn->object());
    EXPECT_FALSE(join.isShowing);
    // The typed code is kept even though there was no table to pass it to.
    EXPECT_EQ(join.roomCode(), "1234");
    EXPECT_FALSE(lines.empty()) << "the missing table is logged";
}

} // namespace
} // namespace velmora
