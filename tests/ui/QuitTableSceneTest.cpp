// Leaving a table in the middle of a game: the table is cleared and marked as no longer
// started from its own flow at once, and the title scene follows a quarter of a second later.
#include "SceneAppSupport.h"
#include "TemporaryFolder.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(QuitTableSceneTest, TheTableIsClearedAtOnceAndTheTitleFollowsAQuarterSecondLater) {
    testing::TemporaryFolder folder;
    engine::App app{"quit-table"};
    app.log().setEnabled(false);
    testing::registerBothScenes(app, folder.path());
    app.context<GameContext>().mGameMode = GameMode::OFFLINE;
    testing::loadAndStart(app, scenes::GAME_SCENE);
    GameManager* table = GameManager::instance(app);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(app.runUntil(
        [&] {
            return table->getLocalPlayer() != nullptr &&
                   table->holdsTurn(table->getLocalPlayer()->mID);
        },
        60.0));
    table->mIsLaunchGame = 1;

    table->quitApp();
    table->quitApp(); // a second ask on the way out changes nothing
    EXPECT_EQ(table->mIsLaunchGame, 0);
    EXPECT_TRUE(table->getLocalPlayer()->mCards.empty());
    EXPECT_FALSE(table->inShowMode());
    EXPECT_EQ(app.scene().find("TitleController"), nullptr);

    app.runFor(0.2);
    EXPECT_EQ(app.scene().find("TitleController"), nullptr);
    app.runFor(0.1);
    EXPECT_NE(app.scene().find("TitleController"), nullptr);
    EXPECT_EQ(GameManager::instance(app), nullptr);
}

} // namespace
} // namespace velmora
