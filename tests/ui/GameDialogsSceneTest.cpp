// The game scene's dialog and result-screen content, driven by taps as a person would:
// the buttons reach the handlers, the panels start out of view, rows stack downwards.
#include "UiTestSupport.h"

#include "engine/App.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/Constants.h"
#include "profile/GameContext.h"
#include "rules/RulesPlayer.h"
#include "scenes/Dialogs.h"
#include "scenes/ResultScreenPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::FakeTable;

struct GameSceneParts {
    GameSceneParts() {
        canvas = &app.createObject("Canvas");
        dim = &app.createObject("dialogBG", canvas);
        dim->setActive(false);
        controller = &app.createObject("GameManager");
        table = &controller->addComponent<FakeTable>();
        table->mDialogBG = *dim;
        dialogs = scenes::buildGameDialogs(*canvas, *controller);
        screen = &scenes::buildResultScreen(*canvas, *controller);
        app.step();
    }

    void tap(engine::Vector2 at) {
        app.headless()->tap(at);
        app.step();
    }
    static engine::Vector2 centreOf(const engine::SceneObject& object) {
        const engine::Vector3 at = object.position();
        return {at.x, at.y};
    }

    engine::App app;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* dim = nullptr;
    engine::SceneObject* controller = nullptr;
    FakeTable* table = nullptr;
    scenes::GameDialogs dialogs;
    ResultScreen* screen = nullptr;
};

TEST(GameDialogsSceneTest, PanelsStartParkedAboveTheView) {
    GameSceneParts parts;
    const engine::SceneObject* info = parts.dialogs.mInfoDialog->mDialog.get();
    const engine::SceneObject* quit = parts.dialogs.mQuitDialog->mDialog.get();
    EXPECT_EQ(info->localPosition(), (engine::Vector3{0.0f, 1000.0f, 0.0f}));
    EXPECT_EQ(quit->localPosition(), (engine::Vector3{0.0f, 1500.0f, 0.0f}));
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FALSE(parts.dialogs.mInfoDialog->isShowing);
    EXPECT_FALSE(parts.screen->mResultScreen->activeSelf());
    EXPECT_NE(info->find("title"), nullptr);
    EXPECT_NE(info->find("message"), nullptr);
}

TEST(GameDialogsSceneTest, TappingOkConfirmsThroughTheTable) {
    GameSceneParts parts;
    parts.dialogs.mInfoDialog->show("wrong show", "You declared a wrong show, you lose $80");
    parts.app.runFor(0.3);
    EXPECT_EQ(parts.dialogs.mInfoDialog->mTitle->mText, "WRONG SHOW");
    parts.tap(parts.centreOf(*parts.dialogs.mInfoDialog->mDialog->find("okButton")));
    EXPECT_THAT(parts.table->mCalls, ElementsAre("onHideInfoDialog"));
}

TEST(GameDialogsSceneTest, TappingYesLeavesAndNoReturnsToTheGame) {
    GameSceneParts parts;
    QuitDialog& quit = *parts.dialogs.mQuitDialog;
    quit.show();
    parts.app.runFor(0.3);
    EXPECT_TRUE(parts.dim->activeSelf());
    parts.tap(parts.centreOf(*quit.mDialog->find("noButton")));
    EXPECT_FALSE(quit.isShowing);
    EXPECT_FALSE(parts.dim->activeSelf());
    EXPECT_TRUE(parts.table->mCalls.empty());

    quit.show();
    parts.app.runFor(0.3);
    parts.tap(parts.centreOf(*quit.mDialog->find("yesButton")));
    EXPECT_THAT(parts.table->mCalls, ElementsAre("quitApp"));
}

TEST(GameDialogsSceneTest, ResultRowsStackAndTheControlsWork) {
    GameSceneParts parts;
    JokerContext jokers;
    std::vector<std::unique_ptr<RulesPlayer>> seats;
    std::vector<RulesPlayer*> list;
    for (int id = 1; id <= 4; ++id) {
        seats.push_back(std::make_unique<RulesPlayer>(jokers, id != 1));
        seats.back()->mID = id;
        seats.back()->mNetPlayer.mIsLocal = id == 1;
        seats.back()->mRoundPoints = id == 1 ? 0 : 10 * id;
        list.push_back(seats.back().get());
    }
    GameContext& context = parts.app.context<GameContext>();
    context.mRoundWinner = 1;
    context.mRoundWinnings = 90;

    parts.screen->setPlayers(list);
    parts.screen->prepareTable(Constants::OFFLINE);
    std::vector<float> ys;
    for (const engine::ObjectHandle& row : parts.screen->mPlayerRows) {
        ys.push_back(row->localPosition().y);
        EXPECT_NE(row->find("localPlayer/profileMask/profile"), nullptr);
        EXPECT_NE(row->find("localPlayer/namebg/name"), nullptr);
        EXPECT_NE(row->find("chipsInfo/chips"), nullptr);
        EXPECT_NE(row->find("cardsTarget"), nullptr);
        EXPECT_FALSE(row->find("points")->activeSelf());
    }
    EXPECT_THAT(ys, ElementsAre(255.0f, 85.0f, -85.0f, -255.0f));
    EXPECT_TRUE(parts.screen->mPlayAgainBtn->activeSelf());
    EXPECT_FALSE(parts.screen->mRematchButton->activeSelf());

    parts.table->mCalls.clear();
    parts.tap(parts.centreOf(*parts.screen->mPlayAgainBtn));
    EXPECT_THAT(parts.table->mCalls, ElementsAre("showAds", "resetUIForNextGame", "startNextGame"));
    EXPECT_FALSE(parts.screen->mResultScreen->activeSelf());

    // Closed and opened again within one frame, while the old rows still wait to go: the
    // new ones start from the top all the same.
    parts.screen->setPlayers(list);
    parts.screen->hide();
    parts.screen->setPlayers(list);
    EXPECT_EQ(parts.screen->mPlayerRows.front()->localPosition().y, 255.0f);
    EXPECT_EQ(parts.screen->mPlayerRows.back()->localPosition().y, -255.0f);
}

TEST(GameDialogsSceneTest, TappingTheCountdownHoldsTheNextGameBack) {
    GameSceneParts parts;
    parts.app.context<GameContext>().mGameMode = Constants::MULTIPLAYER;
    parts.screen->setPlayers({});
    parts.screen->prepareTable(Constants::MULTIPLAYER);
    parts.app.runFor(2.0);
    parts.tap(parts.centreOf(parts.screen->mNewGameText->object()));
    EXPECT_TRUE(parts.screen->mStopCountdown);
    parts.app.runFor(30.0);
    EXPECT_TRUE(parts.screen->isShowing);
}

} // namespace
} // namespace velmora
