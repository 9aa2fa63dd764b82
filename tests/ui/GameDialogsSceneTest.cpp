// The game scene's dialog and result-screen content, driven by taps as a person would:
// the buttons reach the handlers, the panels start out of view, rows stack downwards.
#include "UiTestSupport.h"

#include "engine/App.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/CardTemplate.h"
#include "scenes/Dialogs.h"
#include "scenes/ResultScreenPanel.h"
#include "ui/ResultSeat.h"
#include "core/GameMode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::FakeTable;

// Builds the info dialog, the quit dialog and the result screen on a bare canvas, with a fake
// table on the controller that records the calls it gets. A dialog test shows a panel, runs the
// app while it slides into view, taps a button at its world position and compares the recorded
// calls and active flags. The result-screen tests also measure where rows and cards land. Each
// test builds its own parts, so no app state or recorded call passes from one to the next.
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

    // The step after the tap lets the app handle it, so a test can check the outcome as soon as
    // this returns.
    void tap(engine::Vector2 at) {
        app.headless()->tap(at);
        app.step();
    }
    static engine::Vector2 centreOf(const engine::SceneObject& object) {
        const engine::Vector3 at = object.position();
        return {at.x, at.y};
    }

    // Declared first so that it is destroyed last: the pointers and dialog handles below refer to
    // objects this app owns.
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
    // The dialogs are hidden by position and stay active, while the result screen below is hidden
    // by its active flag.
    EXPECT_TRUE(info->activeSelf());
    EXPECT_FALSE(parts.dialogs.mInfoDialog->isShowing);
    EXPECT_FALSE(parts.screen->mResultScreen->activeSelf());
    EXPECT_NE(info->find("title"), nullptr);
    EXPECT_NE(info->find("message"), nullptr);
}

TEST(GameDialogsSceneTest, TappingOkConfirmsThroughTheTable) {
    GameSceneParts parts;
    parts.dialogs.mInfoDialog->show("wrong show", "You declared a wrong show, you lose $80");
    // The tap goes to where the button is at that moment, so the slide has to bring the panel into
    // view first.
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
    // No is settled by the dialog alone: it closes and lifts the dim layer without a call to the
    // table. The empty list also means the quitApp check below needs no clearing first.
    EXPECT_TRUE(parts.table->mCalls.empty());

    quit.show();
    parts.app.runFor(0.3);
    parts.tap(parts.centreOf(*quit.mDialog->find("yesButton")));
    EXPECT_THAT(parts.table->mCalls, ElementsAre("quitApp"));
}

TEST(GameDialogsSceneTest, ResultRowsStackAndTheControlsWork) {
    GameSceneParts parts;
    std::vector<ResultSeat> list;
    for (int id = 1; id <= 4; ++id) {
        ResultSeat& seat = list.emplace_back();
        seat.mID = id;
        seat.mIsLocal = id == 1;
        // The losers hold 20, 30 and 40 points, which add up to the 90 set as the winnings below.
        seat.mRoundPoints = id == 1 ? 0 : 10 * id;
    }
    GameContext& context = parts.app.context<GameContext>();
    context.mRoundWinner = 1;
    context.mRoundWinnings = 90;

    parts.screen->setPlayers(list);
    parts.screen->prepareTable(GameMode::OFFLINE);
    std::vector<float> ys;
    for (const engine::ObjectHandle& row : parts.screen->mPlayerRows) {
        ys.push_back(row->localPosition().y);
        EXPECT_NE(row->find("localPlayer/profileMask/profile"), nullptr);
        EXPECT_NE(row->find("localPlayer/namebg/name"), nullptr);
        EXPECT_NE(row->find("chipsInfo/chips"), nullptr);
        EXPECT_NE(row->find("cardsTarget"), nullptr);
        EXPECT_FALSE(row->find("points")->activeSelf());
    }
    // Rows are 170 apart and centred on zero: four rows span 3 * 170 = 510, so the first sits at
    // 255 and the last at -255.
    EXPECT_THAT(ys, ElementsAre(255.0f, 85.0f, -85.0f, -255.0f));
    EXPECT_TRUE(parts.screen->mPlayAgainBtn->activeSelf());
    EXPECT_FALSE(parts.screen->mRematchButton->activeSelf());

    // Drops whatever opening the screen recorded, so the list below holds only what the tap
    // caused, in order.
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

// The rectangle an object covers in world units: its size times its world scale.
struct Extent {
    float left, right, bottom, top;
};
// Takes position() as the middle of the object and ignores rotation. The absolute scale keeps left
// below right for a mirrored object. A width of 100 at x = 10 with scale 0.5 reaches 25 to each
// side, from -15 to 35.
Extent extentOf(const engine::SceneObject& object) {
    const engine::Vector3 at = object.position();
    const engine::Vector3 scale = object.lossyScale();
    const float halfWidth = object.size().x * std::fabs(scale.x) / 2.0f;
    const float halfHeight = object.size().y * std::fabs(scale.y) / 2.0f;
    return {at.x - halfWidth, at.x + halfWidth, at.y - halfHeight, at.y + halfHeight};
}

TEST(GameDialogsSceneTest, EveryRowsCardsLieInsideItsRow) {
    GameSceneParts parts;
    // Owns the cards, while the melds and the table's card map refer to them by plain pointer.
    // Holding each through unique_ptr keeps its address fixed as the vector grows.
    std::vector<std::unique_ptr<Card>> cards;
    std::vector<ResultSeat> list;
    engine::SceneObject& table = parts.app.createObject("Table");
    for (int id = 1; id <= 4; ++id) {
        ResultSeat& seat = list.emplace_back();
        seat.mID = id;
        seat.mIsLocal = id == 1;
        seat.mRoundPoints = id == 1 ? 0 : 10 * id;
        // Thirteen cards in four groups, as a declared hand.
        CardList meld;
        for (int index = 0; index < 13; ++index) {
            cards.push_back(std::make_unique<Card>());
            setCardIdentity(*cards.back(), static_cast<FaceCards>(2 + index), CardSymbols::Heart, id % 2);
            // Each card needs its scene object in the table's map before setPlayers, since the
            // rows are expected to end up with these cards under their cardsTarget.
            parts.table->mCardObjects[cards.back().get()] = scenes::buildCard(table);
            meld.push_back(cards.back().get());
            // The cuts give groups of 3, 4, 3 and 3 cards. The last falls on index 12, so no card
            // is left outside a meld.
            if (index == 2 || index == 6 || index == 9 || index == 12) {
                seat.mPlayerMelds.push_back(Meld(meld));
                meld.clear();
            }
        }
    }
    GameContext& context = parts.app.context<GameContext>();
    context.mRoundWinner = 2;
    context.mRoundWinnings = 90;

    parts.screen->setPlayers(list);
    // With no rows the loop below would pass without checking anything; the count of 13 cards
    // inside it guards the inner loop in the same way.
    ASSERT_EQ(parts.screen->mPlayerRows.size(), 4u);
    for (const engine::ObjectHandle& row : parts.screen->mPlayerRows) {
        SCOPED_TRACE("row at " + std::to_string(row->localPosition().y));
        // The winner's band marks every row's extent, shown or not.
        const Extent band = extentOf(*row->find("winnerBg"));
        const engine::SceneObject* target = row->find("cardsTarget");
        ASSERT_EQ(target->childCount(), 13u);
        for (std::size_t index = 0; index < target->childCount(); ++index) {
            // No frame runs between setPlayers and this measurement, so the cards must already be
            // placed and scaled when setPlayers returns.
            const Extent card = extentOf(target->child(index));
            EXPECT_GE(card.bottom, band.bottom) << "card " << index << " hangs below its row";
            EXPECT_LE(card.top, band.top) << "card " << index << " sticks out above its row";
            EXPECT_GE(card.left, band.left);
            EXPECT_LE(card.right, band.right);
        }
    }
}

TEST(GameDialogsSceneTest, TappingTheCountdownHoldsTheNextGameBack) {
    GameSceneParts parts;
    parts.app.context<GameContext>().mGameMode = GameMode::MULTIPLAYER;
    // The countdown needs no seats, so the screen opens with an empty list.
    parts.screen->setPlayers({});
    parts.screen->prepareTable(GameMode::MULTIPLAYER);
    parts.app.runFor(2.0);
    parts.tap(parts.centreOf(parts.screen->mNewGameText->object()));
    EXPECT_TRUE(parts.screen->mStopCountdown);
    // Thirty simulated seconds pass without another tap; the screen still showing means the
    // countdown did not go on to close it.
    parts.app.runFor(30.0);
    EXPECT_TRUE(parts.screen->isShowing);
}

} // namespace
} // namespace velmora
