// A picture of the result rows' chips as a person reads them: a game won by default, where a
// computer seat that never declared lost nothing and says "$0" rather than "-$0". Set
// VELMORA_KEEP_SCREENSHOTS to a folder to keep the picture.
#include "PictureCheck.h"
#include "TableTestSupport.h"
#include "TemporaryFolder.h"

#include "scenes/art/GameArt.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

TEST(ResultChipsPicture, ASeatThatLostNothingReadsWithoutAMinus) {
    TableScenario scenario(3, 3);
    scenes::art::registerGameArt(scenario.app());
    scenario.dealAndWaitForLocalTurn();
    GameContext& shared = scenario.shared();
    shared.mRoundWinner = 1;
    shared.mRoundWinnings = 80;
    std::vector<ResultSeat> seats(3);
    for (int index = 0; index < 3; ++index) {
        seats[index].mID = index + 1;
        seats[index].mName = index == 0 ? "You" : (index == 1 ? "Lily" : "Robert");
    }
    seats[0].mIsLocal = true;
    seats[1].mDropped = true; // left the table: the game is won by default
    // Seat 3, played by the computer, never declared: it loses nothing.
    ResultScreen& results = *scenario.table().mResultScreen;
    results.setPlayers(seats);
    results.prepareTable(GameMode::OFFLINE);
    scenario.runFor(0.5);

    TemporaryFolder folder;
    const auto file = folder.path() / "results-won-by-default.png";
    ASSERT_FALSE(engine::saveScreenshot(scenario.app(), file));
    const Screenshot shot = readScreenshot(file);
    const engine::SceneObject* view = scenario.app().scene().find("Canvas/resultScreen/playersView");
    ASSERT_NE(view, nullptr);
    std::vector<std::string> chips;
    for (const auto& row : view->children()) {
        if (const engine::SceneObject* line = row->find("chipsInfo/chips"); line != nullptr && row->activeSelf()) {
            chips.push_back(line->getComponent<engine::TextLabel>()->mText);
            // The line is drawn: the winner's dark letters on gold, the others' light on navy.
            const bool winner = chips.size() == 1;
            int ink = 0;
            for (float dx = -40.0f; dx <= 40.0f; dx += 2.0f) {
                for (float dy = -10.0f; dy <= 10.0f; dy += 2.0f) {
                    const Pixel pixel = shot.at({line->position().x + dx, line->position().y + dy});
                    ink += (winner ? std::max({pixel.r, pixel.g, pixel.b}) < 120
                                   : std::min({pixel.r, pixel.g, pixel.b}) > 180)
                               ? 1
                               : 0;
                }
            }
            EXPECT_GT(ink, 5) << chips.back() << " is not drawn";
        }
    }
    EXPECT_EQ(chips, (std::vector<std::string>{"+$80", "-$80", "$0"}));
}

} // namespace
} // namespace velmora::testing
