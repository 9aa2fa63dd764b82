// A wrong first show online: whether the shower leaves and the others play on, or the
// game ends in favour of the others, by mode, seats, people still there, computer-played
// and removed seats.
#include "table/WrongShowOutcome.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(WrongShowOutcome, TheShowerLeavesOrTheGameEndsByWhoIsStillAtTheTable) {
    struct Case {
        const char* what;
        WrongShowTable table; // mode, seats, people, computer seats, removed seats
        WrongShowOutcome outcome;
    };
    using enum WrongShowOutcome;
    const GameMode random = GameMode::MULTIPLAYER;
    const GameMode friends = GameMode::PRIVATE_TABLE;
    const Case cases[] = {
        {"three people of three", {random, 3, 3, 0, 0}, Leave},
        {"three people of four", {random, 4, 3, 1, 0}, Leave},
        {"three friends", {friends, 3, 3, 0, 0}, Leave},
        {"two people of two", {random, 2, 2, 0, 0}, End},
        {"two friends of three, one removed", {friends, 3, 2, 0, 1}, End},
        {"two friends of two", {friends, 2, 2, 0, 0}, End},
        {"two people and two computer seats", {random, 4, 2, 2, 0}, Leave},
        {"two people, a computer seat and one removed of four", {random, 4, 2, 1, 1}, Leave},
        {"a person, a computer seat and two removed of four", {random, 4, 1, 1, 2}, End},
        {"two people and two removed of four", {random, 4, 2, 0, 2}, End},
        {"two people and a computer seat of three", {random, 3, 2, 1, 0}, Leave},
        {"a person, a computer seat and one removed of three", {random, 3, 1, 1, 1}, End},
        {"two people and one removed of three", {random, 3, 2, 0, 1}, End},
        {"counts that fit no seats", {random, 3, 2, 0, 0}, None},
        {"a table of one", {random, 1, 1, 0, 0}, End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrongShowOutcome(c.table), c.outcome);
    }
}

} // namespace
} // namespace velmora
