// The table's stored game counter stops at the largest int instead of wrapping negative.
#include "TemporaryFolder.h"
#include "engine/App.h"
#include "profile/Constants.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "table/GameManager.h"

#include <gtest/gtest.h>
#include <limits>

namespace velmora::scenes {
namespace {

// Stores the largest int as the game counter, lets a two-player game begin, and checks that the
// counter has not moved, first in the table and then in the preferences after a save.
TEST(TableCounters, TheGameCounterStopsAtTheLargestInt) {
    constexpr int largest = std::numeric_limits<int>::max();
    testing::TemporaryFolder folder;
    engine::App app("counters");
    app.log().setEnabled(false);
    app.setDataFolder(folder.path());
    // Stored before the scene loads, so the table starts from a counter that one more game would
    // overflow.
    app.preferences().setInt(Constants::PREFERENCE_NUM_OF_GAMES, largest);
    app.context<GameContext>().mTotalPlayers = app.context<GameContext>().mStartingLineup = 2;
    registerGameScene4P(app);
    app.loadScene(GAME_SCENE);
    // Waits for the game to begin, with a limit of 10.0 so a stuck table fails the test.
    ASSERT_TRUE(app.runUntil(
        [&] {
            GameManager* table = GameManager::instance(app);
            return table != nullptr && table->mGameBegun;
        },
        10.0));
    GameManager& table = *GameManager::instance(app);
    EXPECT_EQ(table.mNumOfGames, largest);
    table.setChips(); // the table's save
    EXPECT_EQ(app.preferences().getInt(Constants::PREFERENCE_NUM_OF_GAMES), largest);
}

} // namespace
} // namespace velmora::scenes
