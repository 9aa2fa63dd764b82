// Pictures of the table's hints as a person sees them: the turn banner of a declaration
// lies clear of the top seat's name plate (two and four seats), a hint still fading when the
// results open does not read through their see-through panel, and a turn the timer played
// says so. Set VELMORA_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include "PictureCheck.h"
#include "TableTestSupport.h"
#include "TemporaryFolder.h"

#include "engine/CanvasGroup.h"
#include "scenes/art/GameArt.h"
#include "table/TableTexts.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

std::string bannerText(const engine::SceneObject& banner) {
    const engine::SceneObject* text = banner.find("text");
    return text != nullptr ? text->getComponent<engine::TextLabel>()->mText : std::string();
}

// Whether a banner can be seen: active and not faded out.
bool inView(const engine::SceneObject& banner) {
    const auto* group = banner.getComponent<engine::CanvasGroup>();
    return banner.activeInHierarchy() && (group == nullptr || group->mOpacity > 0.0f);
}

class TableHints : public ::testing::TestWithParam<int> {
protected:
    TableHints() : scenario(GetParam(), 3) { scenes::art::registerGameArt(scenario.app()); }

    Screenshot screenshot(const std::string& name) { return takeScreenshot(scenario.app(), folder.path() / name); }

    // The turn banner shows `text` and covers neither the top seat's name plate nor the
    // cards in the middle of the table.
    void expectTurnBannerClear(const std::string& text) {
        GameManager& table = scenario.table();
        const engine::SceneObject& banner = *table.mTurnHint;
        ASSERT_TRUE(inView(banner));
        EXPECT_EQ(bannerText(banner), text);
        const engine::SceneObject* plate = table.mTopPlayerTarget->find("namebg");
        ASSERT_NE(plate, nullptr);
        ASSERT_TRUE(plate->activeInHierarchy());
        EXPECT_FALSE(rectangleOf(banner).overlaps(rectangleOf(*plate)))
            << "the banner " << rectangleOf(banner) << " covers the top seat's name " << rectangleOf(*plate);
        for (const engine::SceneObject* pile : {table.mDeck.get(), table.mDiscardArea.get()}) {
            EXPECT_FALSE(rectangleOf(banner).overlaps(rectangleOf(*pile)))
                << "the banner " << rectangleOf(banner) << " covers " << pile->name() << " "
                << rectangleOf(*pile);
        }
    }

    TemporaryFolder folder;
    TableScenario scenario;
};

// The hands of the first `seats` of four seats.
std::vector<std::vector<std::string>> hands(int seats, std::vector<std::vector<std::string>> all) {
    all.resize(static_cast<std::size_t>(seats));
    return all;
}

TEST_P(TableHints, WaitingForTheOthersToDeclareLeavesTheTopNameInView) {
    scenario.stackShoe(TableScenario::dealOrder(hands(GetParam(), {VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}), {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.showAndGroupTheValidHand();
    scenario.tapButton(table.mDeclareBtn);
    scenario.runFor(0.3); // the computers declare 0.75 s after the show
    screenshot("waiting-" + std::to_string(GetParam()) + "p.png");
    expectTurnBannerClear(TableTexts::WAITING_FOR_DECLARATIONS);
}

// A computer seat shows first: the local player groups ("Group your cards and hit
// declare"), the timer declares for them ("You lose $..."), the results open.
TEST_P(TableHints, AComputersShowLeavesTheTopNameInViewAndTheLostPointsDoNotReadThroughTheResults) {
    const std::vector<std::string> computerShow = {"Ac:1", "2c:1", "3c:1", "4d:1", "5d:1", "6d:1", "7d:1",
                                                   "9s:1", "9h:1", "9c:1", "Qc:1", "Qd:1", "Qh:1"};
    const std::vector<std::string> other = {"4h", "6h", "8h", "10h", "Kh", "3h", "5s",
                                            "7s", "9d", "Ks", "Kd", "Ad", "Jc:1"};
    scenario.stackShoe(TableScenario::dealOrder(hands(GetParam(), {LOOSE_A, computerShow, LOOSE_B, other}),
                                                {"Qs", "8d", "Kc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.drag(scenario.cardPoint(scenario.local().mCards[0]), scenario.outsideHand());
    scenario.shared().mTimerWaitTime = 1.5f;
    ASSERT_TRUE(scenario.runUntil([&] { return !scenario.trace("declare").empty(); }, 20.0));
    scenario.runFor(0.2);
    ASSERT_TRUE(table.inShowMode());
    screenshot("group-and-declare-" + std::to_string(GetParam()) + "p.png");
    expectTurnBannerClear(TableTexts::GROUP_AND_DECLARE);

    ResultScreen* results = table.mResultScreen.get();
    ASSERT_TRUE(scenario.runUntil([&] { return results->isShowing; }, 30.0));
    scenario.runFor(1.0);
    screenshot("results-after-loss-" + std::to_string(GetParam()) + "p.png");
    const auto hints = scenario.trace("hint");
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back().json["text"].get<std::string>().rfind(TableTexts::YOU_LOSE, 0), 0u);
    EXPECT_FALSE(inView(*table.mHintToast)) << "\"" << bannerText(*table.mHintToast)
                                            << "\" shows through the result panel";
}

TEST_P(TableHints, ATurnTheTimerPlaysSaysSo) {
    scenario.shared().mTimerWaitTime = 1.5f;
    scenario.dealAndWaitForLocalTurn();
    const int local = scenario.local().mID;
    ASSERT_TRUE(scenario.runUntil(
        [&] {
            for (const TraceLine& line : scenario.trace("discard")) {
                if (line.json["seat"] == local) {
                    return true;
                }
            }
            return false;
        },
        20.0));
    scenario.runFor(0.8); // faded in
    screenshot("turn-timed-out-" + std::to_string(GetParam()) + "p.png");
    const engine::SceneObject& banner = *scenario.table().mHintToast;
    EXPECT_TRUE(inView(banner)) << "the time-out played the turn without a word";
    EXPECT_EQ(bannerText(banner), TableTexts::TURN_PLAYED_FOR_YOU);
}

INSTANTIATE_TEST_SUITE_P(Seats, TableHints, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Seats";
                         });

} // namespace
} // namespace velmora::testing
