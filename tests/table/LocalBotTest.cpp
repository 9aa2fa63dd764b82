// The local bot plays the person's seat through the person's gestures; every move it makes
// says it was the bot, and every move of a computer seat, its declaration included, says
// the computer.
#include "TableTestSupport.h"

#include "table/LocalBot.h"

#include <map>
#include <set>

namespace velmora::testing {
namespace {

TEST(LocalBotPlay, EveryMoveOfTheBotsSeatCarriesTheBotOriginThroughAWholeGame) {
    TableScenario scenario(3, 4);
    scenario.app().createObject("Bot").addComponent<LocalBot>();
    std::map<int, std::set<MoveOrigin>> originsBySeat;
    bool over = false;
    bool dealt = false;
    auto subscription = scenario.table().mSession.events().connect([&](const TableEvent& event) {
        dealt = dealt || event.mKind == TableEventKind::TurnBegun;
        over = over || event.mKind == TableEventKind::GameOver;
        if (dealt && event.mKind != TableEventKind::TurnBegun && event.mKind != TableEventKind::GameOver &&
            event.mKind != TableEventKind::StockRebuilt) {
            originsBySeat[event.mSeat].insert(event.mOrigin);
        }
    });
    ASSERT_TRUE(scenario.runUntil([&] { return over; }, 1200.0));
    EXPECT_EQ(originsBySeat[1], std::set<MoveOrigin>{MoveOrigin::LocalBot});
    EXPECT_EQ(originsBySeat[2], std::set<MoveOrigin>{MoveOrigin::Computer}) << "its declaration too";
    EXPECT_EQ(originsBySeat[3], std::set<MoveOrigin>{MoveOrigin::Computer});
}

} // namespace
} // namespace velmora::testing
