// Random room names as file-time numbers, and the background timeouts and return dialogs
// of an online table. (The room service address is read as the room client reads any
// node's address: tests/rooms/RedirectTest.cpp.)
#include "net/BackgroundTimeouts.h"
#include "net/RoomSettings.h"
#include "core/GameMode.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(RandomRoomName, IsCBRoomAndTheFileTimeOfNow) {
    using namespace std::chrono;
    // File time counts 100 ns steps from 1601, and 1970 lies 11644473600 s later, which gives
    // 116444736000000000.
    EXPECT_EQ(randomRoomName(system_clock::time_point{}), "CBRoom116444736000000000");
    // 2026-12-24 00:00:00 UTC is 1798070400 s after 1970.
    const system_clock::time_point christmasEve{seconds(1798070400) + microseconds(123456)};
    // 1798070400 + 11644473600 = 13442544000 s, or 134425440000000000 steps; the 123456
    // microseconds add 1234560 more. A result cut to whole seconds or milliseconds would fail
    // here.
    EXPECT_EQ(randomRoomName(christmasEve), "CBRoom134425440001234560");
}

TEST(BackgroundTimeouts, FollowTheModeTheResultScreenAndTheTimeLeft) {
    struct Case {
        const char* what;
        GameMode mode;
        bool begun;
        bool results;
        // Seconds the player still has when the app pauses.
        double allowance;
        // Whether a timeout is expected at all; when false, the two fields after it are not
        // compared.
        bool any;
        bool disconnectNow;
        double seconds;
    };
    // During play the timeout is the allowance plus 5 s: 30 gives 35 and 12 gives 17. On the
    // result screen it is 3 s less than the time left, so 10 gives 7, while at 6 s or less the
    // client disconnects at once and the seconds are 0. A private table still being set up gets -1
    // whatever its allowance.
    const Case cases[] = {
        {"random table during a turn", GameMode::MULTIPLAYER, true, false, 30.0, true, false, 35.0},
        {"random table, results, 10 s left", GameMode::MULTIPLAYER, true, true, 10.0, true, false, 7.0},
        {"random table, results, 6 s left", GameMode::MULTIPLAYER, true, true, 6.0, true, true, 0.0},
        {"random table, results, 5 s left", GameMode::MULTIPLAYER, true, true, 5.0, true, true, 0.0},
        {"private table playing", GameMode::PRIVATE_TABLE, true, false, 12.0, true, false, 17.0},
        {"private table being set up", GameMode::PRIVATE_TABLE, false, false, 45.0, true, false, -1.0},
        {"offline", GameMode::OFFLINE, true, false, 30.0, false, false, 0.0},
        {"bot-filled", GameMode::FAKE_MULTIPLAYER, true, false, 30.0, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto timeout = backgroundTimeoutOnPause(c.mode, c.begun, c.results, c.allowance);
        // An assertion, not an expectation, because the checks below dereference the optional.
        ASSERT_EQ(timeout.has_value(), c.any);
        if (c.any) {
            EXPECT_EQ(timeout->disconnectNow, c.disconnectNow);
            EXPECT_DOUBLE_EQ(timeout->seconds, c.seconds);
        }
    }
    // The allowance is what remains of the limit, 30 - 20 = 10, but never below 1: 30 - 31 would
    // give -1.
    EXPECT_DOUBLE_EQ(backgroundAllowance(30.0, 20.0), 10.0);
    EXPECT_DOUBLE_EQ(backgroundAllowance(30.0, 31.0), 1.0);
}

TEST(BackgroundTimeouts, ComingBackTooLateShowsTheDialogOfTheTable) {
    struct Case {
        const char* what;
        GameMode mode;
        bool begun;
        bool finished;
        bool results;
        // Seconds spent in the background, held against the limit of 30 passed below: 10 is in
        // time, 31 too late.
        double away;
        const char* title; // empty: nothing shown
        const char* message;
        bool disconnect;
    };
    // The result screen suppresses the dialog even though the game is finished too, so it has to
    // be tested before the finished case. A private table in play is the one row that shows a
    // dialog and stays connected: the hand is lost, but not the place at the table.
    const Case cases[] = {
        {"random table, back in time", GameMode::MULTIPLAYER, true, false, false, 10.0, "", "", false},
        {"random table, too late", GameMode::MULTIPLAYER, true, false, false, 31.0, "Left Table",
         "You left table", true},
        {"random table after the game", GameMode::MULTIPLAYER, true, true, false, 31.0,
         "Connection lost", "Connection lost. Game cannot be continued", true},
        {"random table on the result screen", GameMode::MULTIPLAYER, true, true, true, 31.0, "", "",
         false},
        {"private table playing", GameMode::PRIVATE_TABLE, true, false, false, 31.0, "Left Table",
         "Your hand was dropped because you left table", false},
        {"private table finished", GameMode::PRIVATE_TABLE, true, true, false, 31.0,
         "Cannot Connect", "Cannot connect to private table. Try again.", true},
        {"private table not begun", GameMode::PRIVATE_TABLE, false, false, false, 31.0, "", "", false},
        {"offline", GameMode::OFFLINE, true, false, false, 31.0, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = outcomeOnResume(c.mode, c.begun, c.finished, c.results, c.away, 30.0);
        // Wrapping the title in std::string compares the text; two const char pointers would be
        // compared by address. EXPECT_STREQ below serves the same purpose.
        ASSERT_EQ(outcome.has_value(), std::string(c.title) != "");
        if (outcome) {
            EXPECT_STREQ(outcome->text.title, c.title);
            EXPECT_STREQ(outcome->text.message, c.message);
            EXPECT_EQ(outcome->disconnect, c.disconnect);
        }
    }
}

} // namespace
} // namespace velmora
