// The trace's draw and discard lines are the session's events: over a whole game, whoever
// plays the seats (the bot, the turn timer, the computers), every accepted draw and discard
// is one line, in the order the table applied them, with its seat, source and card.
#include "TableTestSupport.h"

#include "table/LocalBot.h"

namespace velmora::testing {
namespace {

TEST(TableTrace, EveryDrawAndDiscardOfAWholeGameIsOneLineInOrder) {
    for (const bool bot : {true, false}) {
        SCOPED_TRACE(bot ? "the bot plays the person's seat" : "the turn timer plays it");
        TableScenario scenario(3, 8);
        if (bot) {
            scenario.app().createObject("Bot").addComponent<LocalBot>();
        } else {
            scenario.shared().mTimerWaitTime = 1.0f;
        }
        std::vector<nlohmann::json> expected;
        bool over = false;
        auto subscription = scenario.table().mSession.events().connect([&](const TableEvent& event) {
            over = over || event.mKind == TableEventKind::GameOver;
            if (event.mKind == TableEventKind::CardDrawn) {
                expected.push_back({{"ev", "draw"}, {"seat", event.mSeat},
                                    {"from", event.mFromStock ? "stock" : "discard"},
                                    {"card", toNotation(cardOf(event.mCard))}});
            } else if (event.mKind == TableEventKind::CardDiscarded) {
                expected.push_back({{"ev", "discard"}, {"seat", event.mSeat}, {"card", toNotation(cardOf(event.mCard))}});
            }
        });
        ASSERT_TRUE(scenario.runUntil([&] { return over; }, 1200.0));
        std::vector<nlohmann::json> traced;
        for (const TraceLine& line : scenario.trace()) {
            const std::string event = line.json["ev"];
            if (event == "draw" || event == "discard") {
                nlohmann::json fields = line.json;
                fields.erase("t");
                traced.push_back(fields);
            }
        }
        ASSERT_GE(expected.size(), 6u);
        ASSERT_EQ(traced.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(traced[i], expected[i]) << "line " << i;
        }
    }
}

} // namespace
} // namespace velmora::testing
