// Pictures of the private-table flow as a person sees it, on the real game scene: the
// seats behind its dialogs show the felt, not empty boxes; each step has a CLOSE on screen
// that leads back; a mistyped code offers the keypad again; the creator keeps the code and
// SHARE while waiting; the invitation leaves out a store line without a link and its toast
// shows over the dim layer for its whole time. Set VELMORA_KEEP_SCREENSHOTS to a folder to
// keep the pictures.
#include "PictureCheck.h"
#include "TemporaryFolder.h"

#include "engine/App.h"
#include "engine/Clipboard.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/art/GameArt.h"
#include "table/GameManager.h"
#include "table/TableTexts.h"
#include "ui/ChoosePlayersDialog.h"
#include "ui/JoinRoomDialog.h"
#include "ui/PrivateTableDialog.h"
#include "ui/ResultDialog.h"
#include "ui/ShareRoomCodeDialog.h"
#include "ui/ShareSheet.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

// Taps and screenshot samples take 2D canvas points, so the depth of a scene position is dropped
// here.
Vector2 flat(engine::Vector3 position) {
    return {position.x, position.y};
}

// Gives each test a fresh app with its own data folder and the game scene already loaded as a
// private table of four, with the first question open. The context is filled before loadScene, so
// the scene comes up in that mode; a test then starts from mPrivateTableDialog showing.
class FriendsFlow : public ::testing::Test {
protected:
    FriendsFlow() {
        mApp.setDataFolder(mFolder.path() / "data");
        mApp.log().setEnabled(false);
        // A fixed seed makes the app's random choices repeat from run to run.
        mApp.random().seed(3);
        scenes::art::registerGameArt(mApp);
        scenes::registerGameScene4P(mApp);
        mApp.scenes().registerScene("TitleScene", [](engine::App&) {}); // where leaving leads
        GameContext& shared = mApp.context<GameContext>();
        shared.mGameMode = GameMode::PRIVATE_TABLE;
        shared.mTotalPlayers = shared.mStartingLineup = 4;
        mApp.loadScene(scenes::GAME_SCENE);
        mApp.runFor(0.6); // the first question has slid in
        mTable = GameManager::instance(mApp);
    }

    TableDialogs& dialogs() { return mTable->mDialogs; }

    // saveScreenshot returns a problem or nothing, so false means the file was written.
    // readScreenshot then checks its size and copies it to the keep folder under the same file
    // name, overwriting, so every picture needs a name of its own.
    Screenshot screenshot(const std::string& name) {
        const auto file = mFolder.path() / name;
        EXPECT_FALSE(engine::saveScreenshot(mApp, file));
        return readScreenshot(file);
    }

    // The tap is followed by one step, so the app has had a frame to handle it before the caller
    // looks. The ASSERT only leaves this helper: for a hidden object the failure is recorded,
    // nothing is tapped, and the test goes on.
    void tap(const engine::SceneObject& object) {
        ASSERT_TRUE(object.activeInHierarchy()) << object.name();
        mApp.headless()->tap(flat(object.position()));
        mApp.step();
    }
    // The path starts at the dialog's root object, as in "keypad/key5". A missing part throws,
    // because gtest's ASSERT macros cannot be used in a function that returns a value; gtest
    // reports the exception as a failure of the test.
    const engine::SceneObject& part(const Dialog& dialog, const char* path) {
        const engine::SceneObject* found = dialog.mDialog->find(path);
        if (found == nullptr) {
            throw std::runtime_error(std::string("no ") + path);
        }
        return *found;
    }

    // Where each seat's picture would be, the picture shows the dimmed felt just beside it:
    // no seat stands there as an empty box.
    void expectNoEmptySeats(const Screenshot& shot) {
        for (const engine::Vector3 seat : {scenes::layout::LEFT_SEAT, scenes::layout::TOP_SEAT,
                                           scenes::layout::RIGHT_SEAT, scenes::layout::LOCAL_PROFILE}) {
            SCOPED_TRACE("seat at " + std::to_string(seat.x) + ", " + std::to_string(seat.y));
            // The felt is sampled towards the middle of the screen: a seat at x = 400 would be
            // compared with x = 250, one at x = -400 with x = -250.
            const float aside = seat.x > 0.0f ? -150.0f : 150.0f;
            for (const float dy : {0.0f, -110.0f}) { // the picture and the name plate
                // Half 6 averages 13 by 13 points, which evens out grain in the felt. Both samples
                // come from the same picture at the same height, so the dim layer darkens them
                // alike and no fixed felt colour is needed.
                const Pixel there = shot.average({seat.x, seat.y + dy}, 6.0f);
                const Pixel felt = shot.average({seat.x + aside, seat.y + dy}, 6.0f);
                EXPECT_TRUE(isNear(there, felt, 14)) << there << " is not the felt's " << felt;
            }
        }
    }

    // Declared before mApp and so destroyed after it: the app's data folder lies inside and must
    // outlast the app.
    TemporaryFolder mFolder;
    engine::App mApp{"friends"};
    // Points at the scene's manager and is not owned here.
    GameManager* mTable = nullptr;
};

TEST_F(FriendsFlow, TheSeatsBehindEachDialogShowTheFeltNotEmptyBoxes) {
    ASSERT_TRUE(dialogs().mPrivateTableDialog->isShowing);
    expectNoEmptySeats(screenshot("friends-first-question.png"));

    tap(part(*dialogs().mPrivateTableDialog, "createButton"));
    mApp.runFor(0.5);
    ASSERT_TRUE(dialogs().mChoosePlayerDialog->isShowing);
    expectNoEmptySeats(screenshot("friends-choose-players.png"));

    // The chooser is hidden and the manager's handler called directly, so the keypad opens without
    // a detour through the first question.
    dialogs().mChoosePlayerDialog->hide();
    mTable->onJoinRoom();
    mApp.runFor(0.5);
    ASSERT_TRUE(dialogs().mJoinRoomDialog->isShowing);
    expectNoEmptySeats(screenshot("friends-keypad.png"));
}

TEST_F(FriendsFlow, EachStepHasACloseThatLeadsBack) {
    // From the seat-count chooser and from the keypad back to the first question.
    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "chooser" : "keypad");
        tap(part(*dialogs().mPrivateTableDialog, create ? "createButton" : "joinButton"));
        mApp.runFor(0.5);
        // The two dialogs are different classes, so both branches are cast to their common base
        // for the conditional to have one type.
        Dialog& step = create ? static_cast<Dialog&>(*dialogs().mChoosePlayerDialog)
                              : static_cast<Dialog&>(*dialogs().mJoinRoomDialog);
        ASSERT_TRUE(step.isShowing);
        if (create) {
            screenshot("friends-choose-players-close.png");
        } else {
            screenshot("friends-keypad-close.png");
        }
        tap(part(step, "closeButton"));
        mApp.runFor(0.5);
        EXPECT_FALSE(step.isShowing);
        // This is also what the next round needs: its tap on joinButton works only if CLOSE has
        // brought the first question back.
        EXPECT_TRUE(dialogs().mPrivateTableDialog->isShowing);
        EXPECT_TRUE(mTable->mDialogBG->activeSelf()) << "the first question is asked over the dim layer";
    }
    // From the first question to the title, as the back key goes.
    const Screenshot first = screenshot("friends-first-question-close.png");
    const engine::SceneObject& close = part(*dialogs().mPrivateTableDialog, "closeButton");
    const auto* caption = close.find("label");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<engine::TextLabel>()->mText, "CLOSE");
    // The expected colour is read from the button's own sprite, so it follows the art instead of
    // being written down here.
    const Pixel face = spritePixel(spriteOf(mApp, close), 0.5f, 0.5f);
    // The sample lies 16 units in from the left edge, away from the caption in the middle. For a
    // button 200 wide centred on x = 0 that is x = -84.
    const Vector2 inside{flat(close.position()).x - close.size().x / 2.0f + 16.0f, flat(close.position()).y};
    EXPECT_TRUE(isNear(first.average(inside, 3.0f), face, 30)) << "CLOSE does not show on the panel";
    tap(close);
    EXPECT_FALSE(dialogs().mPrivateTableDialog->isShowing);
    mApp.runFor(1.0);
    // From here on mTable must not be used, since the table has been left; only
    // GameManager::instance tells the present state.
    EXPECT_EQ(GameManager::instance(mApp), nullptr) << "CLOSE did not leave the table";
}

TEST_F(FriendsFlow, AWrongCodeOffersTheKeypadAgain) {
    tap(part(*dialogs().mPrivateTableDialog, "joinButton"));
    mApp.runFor(0.5);
    // The service found no table of the code typed.
    mTable->onPrivateJoinRoomFailed(true);
    mApp.runFor(0.5);
    ResultDialog& info = *mTable->mInfoDialog;
    ASSERT_TRUE(info.isShowing);
    EXPECT_EQ(info.mMessage->mText, TableTexts::WRONG_ROOM_CODE);
    tap(part(info, "okButton"));
    // This is as long as the CLOSE test allows for leaving to the title, so a table that is still
    // there afterwards has really been kept.
    mApp.runFor(1.0);
    const Screenshot shot = screenshot("friends-wrong-code-ok.png");
    // Asserted before dialogs() is used again, because that goes through mTable.
    ASSERT_NE(GameManager::instance(mApp), nullptr) << "OK went to the title";
    JoinRoomDialog& join = *dialogs().mJoinRoomDialog;
    EXPECT_TRUE(join.isShowing);
    EXPECT_TRUE(mTable->mDialogBG->activeSelf());
    // The keypad is in view, over the dim layer.
    const engine::SceneObject& key = part(join, "keypad/key5");
    const Pixel face = spritePixel(spriteOf(mApp, key), 0.5f, 0.5f);
    const Vector2 inside{flat(key.position()).x - key.size().x / 2.0f + 14.0f, flat(key.position()).y};
    EXPECT_TRUE(isNear(shot.average(inside, 3.0f), face, 30)) << "the keypad is not in view";
}

TEST_F(FriendsFlow, TheCreatorKeepsTheCodeAndShareWhileWaiting) {
    // The first question is put away and the code handed straight to the manager, so the test
    // needs no room service.
    dialogs().mPrivateTableDialog->hide();
    mTable->showPrivateRoomCode("4821");
    mApp.runFor(0.5);
    // In the share dialog this button takes the creator on to the wait, which shows the progress
    // panel.
    tap(part(*dialogs().mShareDialog, "joinButton"));
    mApp.runFor(0.5);
    const Screenshot shot = screenshot("friends-waiting.png");
    const engine::SceneObject& panel = *mTable->mProgressDlg;
    ASSERT_TRUE(panel.activeInHierarchy());
    EXPECT_EQ(panel.find("msg")->getComponent<engine::TextLabel>()->mText, ShareRoomCodeDialog::WAITING_FOR_FRIENDS);
    const engine::SceneObject* line = panel.find(GameManager::PROGRESS_ROOM_CODE);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->activeInHierarchy()) << "the code is gone once the creator waits";
    const engine::SceneObject& code = *line->find("code");
    EXPECT_EQ(code.getComponent<engine::TextLabel>()->mText, "ROOM CODE: 4821");
    // The code in gold on the picture.
    int gold = 0;
    // The grid has 181 by 21 points, 3801 in all, of which 40 must be gold. Gold is strong red and
    // green with little blue; white letters fail on the blue limit.
    for (float dx = -180.0f; dx <= 180.0f; dx += 2.0f) {
        for (float dy = -20.0f; dy <= 20.0f; dy += 2.0f) {
            const Pixel pixel = shot.at({code.position().x + dx, code.position().y + dy});
            gold += pixel.r > 180 && pixel.g > 130 && pixel.b < 110 ? 1 : 0;
        }
    }
    EXPECT_GE(gold, 40) << "no gold code drawn";
    // SHARE hands the invitation over again, and the progress panel of other waits has no code.
    tap(*line->find("shareButton"));
    EXPECT_NE(mApp.clipboard().text().find("4821"), std::string::npos);
    mTable->showProgress(TableTexts::WAITING_FOR_PLAYERS, true);
    EXPECT_FALSE(line->activeInHierarchy());
}

TEST_F(FriendsFlow, TheInvitationLeavesOutAStoreLineWithoutALink) {
    dialogs().mPrivateTableDialog->hide();
    mTable->showPrivateRoomCode("4821");
    const std::string code = std::string(TableTexts::SHARE_CODE_BEFORE) + "4821" + TableTexts::SHARE_CODE_AFTER;
    const std::string download = "Hey let's play Velmora.\n\nYou can download the app from here:";
    // One row for each combination of set and empty links. A platform's line appears only with its
    // link, and with neither link the download sentence goes as well.
    struct Case {
        const char* mAndroid;
        const char* mIos;
        std::string mText;
    } cases[] = {
        {"https://a.test", "https://i.test", download + "\nAndroid: https://a.test\niOS: https://i.test" + code},
        {"https://a.test", "", download + "\nAndroid: https://a.test" + code},
        {"", "https://i.test", download + "\niOS: https://i.test" + code},
        {"", "", "Hey let's play Velmora." + code},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("android \"") + test.mAndroid + "\", ios \"" + test.mIos + "\"");
        // The links change between rounds while the table stays the same, so they have to be read
        // anew at each share. The whole clipboard text is compared, so a leftover line or line
        // break fails too.
        mApp.settings().set("share.androidLink", test.mAndroid);
        mApp.settings().set("share.iosLink", test.mIos);
        mTable->shareRoomCode();
        EXPECT_EQ(mApp.clipboard().text(), test.mText);
    }
}

TEST_F(FriendsFlow, TheCopiedToastShowsOverTheDimLayerForItsWholeTime) {
    dialogs().mPrivateTableDialog->hide();
    mTable->showPrivateRoomCode("4821");
    mApp.runFor(0.5);
    tap(part(*dialogs().mShareDialog, "shareButton"));
    mApp.runFor(0.3);
    const Screenshot shot = screenshot("friends-copied-toast.png");
    const engine::SceneObject& toast = mTable->object().getComponent<ShareSheet>()->mToast->object();
    ASSERT_TRUE(toast.activeInHierarchy());
    const engine::SceneObject& text = *toast.find("text");
    EXPECT_EQ(text.getComponent<engine::TextLabel>()->mText, ShareSheet::COPIED);
    // Its white letters stay white: nothing dims them.
    int white = 0;
    // The scan covers the text's width and 12 units above and below the toast's centre. A point
    // counts only if its weakest channel is above 200, which white darkened by the layer would not
    // reach.
    for (float dx = -text.size().x / 2.0f; dx <= text.size().x / 2.0f; dx += 2.0f) {
        for (float dy = -12.0f; dy <= 12.0f; dy += 2.0f) {
            const Pixel pixel = shot.at({toast.position().x + dx, toast.position().y + dy});
            white += std::min({pixel.r, pixel.g, pixel.b}) > 200 ? 1 : 0;
        }
    }
    EXPECT_GE(white, 30) << "the toast is drawn under the dim layer";
    // With the 0.3 s already run, this stops about 0.2 s before the toast's end, and the next 0.5
    // s go about 0.3 s past it. For a toast of 2 s the checks fall at about 1.8 s and 2.3 s.
    mApp.runFor(ShareSheet::TOAST_SECONDS - 0.5);
    EXPECT_TRUE(toast.activeInHierarchy()) << "gone before its time";
    mApp.runFor(0.5);
    EXPECT_FALSE(toast.activeInHierarchy());
}

} // namespace
} // namespace velmora::testing
