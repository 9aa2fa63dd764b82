/*
 * Runs coroutines on an App's scheduler in virtual time, at 60 frames a second, and checks when
 * they resume, in what order, and what ends them. Starting a routine runs it to its first wait;
 * step and runFor then drive the rest. Routines log name@frame into a Trace, so one list shows
 * both order and timing, while a FrameCounter local ties an int to the life of the coroutine
 * frame, so a count of 0 proves that a stopped routine was freed and not just left suspended. The
 * last tests cover named delayed calls, which follow different rules from routines when their
 * owner goes inactive.
 */
#include "engine/Routine.h"

#include "EngineTestSupport.h"
#include "engine/App.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace velmora::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts live coroutine frames: each routine below keeps one of these as a local.
struct FrameCounter {
    explicit FrameCounter(int& live) : mLive(live) { ++mLive; }
    // Locals of a coroutine are destroyed both when its body finishes and when its suspended frame
    // is destroyed, so the count drops on either path.
    ~FrameCounter() { --mLive; }
    int& mLive;
};

struct Trace {
    std::vector<std::string> mEvents;
    void note(const std::string& event, App& app) {
        mEvents.push_back(event + "@" + std::to_string(app.clock().frameCount()));
    }
};

// The name is taken by value because a coroutine keeps its parameters in its frame: a reference to
// the caller's temporary string would dangle after the first wait. The app and the trace are
// references, so they have to outlive the wait.
Routine waitThenNote(App& app, Trace& trace, std::string name, double seconds) {
    co_await wait(seconds);
    trace.note(name, app);
}

// Notes before it waits, so the first note falls in the frame of the start. One more resume after
// the last note is needed to leave the loop: with 3 frames started at frame 0 it notes at 0, 1 and
// 2 and ends in frame 3.
Routine noteEveryFrame(App& app, Trace& trace, std::string name, int frames, int& live) {
    FrameCounter counter(live);
    for (int i = 0; i < frames; ++i) {
        trace.note(name, app);
        co_await nextFrame();
    }
}

class RoutineTest : public ::testing::Test {
protected:
    App mApp{"routine-test"};
    Trace mTrace;
    int mLive = 0;
};

TEST_F(RoutineTest, ResumesInStartOrderWhateverTheyWaitFor) {
    SceneObject& owner = mApp.createObject("owner");
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "late", 0.05), &owner);
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "first", 0.05), &owner);
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "second", 0.05), nullptr);
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "third", 0.05), &owner);
    mApp.runFor(0.1);
    // A wait of 0.05 s is 3 steps of 1/60 s, so all four fall due in frame 3, and only the start
    // order, not the owner or its absence, decides who goes first.
    EXPECT_THAT(mTrace.mEvents, ElementsAre("late@3", "first@3", "second@3", "third@3"));
}

TEST_F(RoutineTest, WaitsCountScaledVirtualTime) {
    // Started at t = 0: 0.3 s are 18 steps of 1/60 s; wait(0) still yields one frame.
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "0.3", 0.3));
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "0", 0.0));
    mApp.runFor(0.5);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("0@1", "0.3@18"));

    mTrace.mEvents.clear();
    // The first run ended at frame 30. At half scale each frame adds 1/120 s, so a wait of 0.1 s
    // takes 12 more and ends at frame 42.
    mApp.clock().setTimeScale(0.5);
    mApp.scheduler().start(waitThenNote(mApp, mTrace, "slow", 0.1));
    mApp.runFor(0.25);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("slow@42")); // 12 frames at half speed
}

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndEndsWhenDone) {
    const RoutineHandle handle =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "r", 3, mLive));
    // No frame has run yet, so this note comes from inside start() itself.
    EXPECT_THAT(mTrace.mEvents, ElementsAre("r@0"));
    EXPECT_TRUE(handle.isRunning());
    mApp.runFor(5.0 / 60.0);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("r@0", "r@1", "r@2"));
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(mLive, 0);
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    // Already true before the start, yet the note comes in frame 1 and not 0: the condition is not
    // tested at the co_await itself.
    bool ready = true;
    // The coroutine lambdas in these tests capture nothing and take their state as parameters.
    // Captures live in the closure object, not in the coroutine frame, so they would be lost if
    // the closure ended before the routine did.
    auto routine = [](App& app, Trace& trace, bool& flag) -> Routine {
        co_await waitUntil([&flag] { return flag; });
        trace.note("ready", app);
        flag = false;
        co_await waitUntil([&flag] { return flag; });
        trace.note("again", app);
    };
    mApp.scheduler().start(routine(mApp, mTrace, ready));
    mApp.runFor(0.1);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("ready@1"));
    ready = true;
    // The 0.1 s above were 6 frames, during which the second condition stayed false, so this step
    // is frame 7.
    mApp.step();
    EXPECT_THAT(mTrace.mEvents, ElementsAre("ready@1", "again@7"));
}

TEST_F(RoutineTest, AWaitConditionThatStopsItsRoutineOrThrowsEndsIt) {
    std::vector<std::string> lines;
    testing::captureLog(mApp, lines);
    SceneObject& owner = mApp.createObject("owner");
    auto selfStopping = [](int& live, SceneObject& object) -> Routine {
        FrameCounter counter(live);
        co_await waitUntil([&object] {
            object.setActive(false); // stops the routine whose condition this is
            // Returning true asks for a resume, but the stop made one line earlier has to win.
            return true;
        });
        ADD_FAILURE() << "resumed after its owner went inactive";
    };
    auto throwing = [](int& live) -> Routine {
        FrameCounter counter(live);
        co_await waitUntil([]() -> bool { throw std::runtime_error("no table"); });
        ADD_FAILURE() << "resumed after its condition threw";
    };
    mApp.scheduler().start(selfStopping(mLive, owner), &owner);
    mApp.scheduler().start(throwing(mLive));
    EXPECT_EQ(mLive, 2);
    mApp.step();
    EXPECT_EQ(mLive, 0);
    EXPECT_EQ(mApp.scheduler().runningRoutines(), 0u);
    // Only the throwing condition leaves a log line; a routine stopped through its owner ends
    // silently.
    EXPECT_THAT(lines, ElementsAre("error: routine ended: its wait condition threw: no table"));
}

TEST_F(RoutineTest, AwaitsAChildRoutineAndContinuesInTheFrameItEnds) {
    auto parent = [](App& app, Trace& trace) -> Routine {
        trace.note("parent begins", app);
        // The child runs to its own first wait within this co_await. When it ends in frame 3, the
        // parent goes on in that same frame rather than losing one.
        co_await waitThenNote(app, trace, "child", 0.05);
        trace.note("parent goes on", app);
        // A negative wait acts like wait(0): it still gives up one frame, so the child ends in
        // frame 4, not 3.
        co_await waitThenNote(app, trace, "next-frame child", -1.0);
        trace.note("parent ends", app);
    };
    SceneObject& owner = mApp.createObject("owner");
    mApp.scheduler().start(parent(mApp, mTrace), &owner);
    mApp.runFor(0.2);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("parent begins@0", "child@3", "parent goes on@3",
                                            "next-frame child@4", "parent ends@4"));
}

TEST_F(RoutineTest, AwaitsARoutineStartedElsewhere) {
    const RoutineHandle other = mApp.scheduler().start(waitThenNote(mApp, mTrace, "other", 0.1));
    auto waiter = [](App& app, Trace& trace, RoutineHandle awaited) -> Routine {
        // Awaiting a handle follows a routine that the scheduler already runs on its own, instead
        // of starting a child. 0.1 s is 6 frames, and the waiter goes on in the frame where the
        // other one ends.
        co_await awaited;
        trace.note("waiter", app);
    };
    mApp.scheduler().start(waiter(mApp, mTrace, other));
    mApp.runFor(0.2);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("other@6", "waiter@6"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsAndFreesItsRoutinesAtTheFrameEnd) {
    SceneObject& owner = mApp.createObject("owner");
    SceneObject& other = mApp.createObject("other");
    const RoutineHandle doomed =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "doomed", 100, mLive), &owner);
    mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "kept", 3, mLive), &other);
    EXPECT_EQ(mLive, 2);
    owner.destroy();
    mApp.step(); // still resumed in this frame: destruction comes at its end
    EXPECT_FALSE(doomed.isRunning());
    // The one left is "kept", which belongs to the other object.
    EXPECT_EQ(mLive, 1);
    mApp.step();
    EXPECT_THAT(mTrace.mEvents, ElementsAre("doomed@0", "kept@0", "doomed@1", "kept@1", "kept@2"));
}

TEST_F(RoutineTest, DeactivatingTheOwnerOrAParentStopsItsRoutines) {
    SceneObject& parent = mApp.createObject("parent");
    SceneObject& child = parent.createChild("child");
    const RoutineHandle own =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "own", 100, mLive), &parent);
    const RoutineHandle below =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "below", 100, mLive), &child);
    // Unlike destroy(), this acts at once: both routines are stopped and their frames freed
    // without a step, including the one owned by the child, whose own flag was never touched.
    parent.setActive(false);
    EXPECT_FALSE(own.isRunning());
    EXPECT_FALSE(below.isRunning());
    EXPECT_EQ(mLive, 0);

    // Starting on an inactive object is refused, as the routine could never run.
    mApp.log().setEnabled(false);
    const RoutineHandle refused =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "x", 1, mLive), &child);
    EXPECT_FALSE(refused.isRunning());
    EXPECT_EQ(mLive, 0);
}

TEST_F(RoutineTest, ComponentRoutinesStopWhenTheComponentIsRemoved) {
    struct Dealer : Component {};
    SceneObject& owner = mApp.createObject("owner");
    Dealer& dealer = owner.addComponent<Dealer>();
    const RoutineHandle handle =
        dealer.startRoutine(noteEveryFrame(mApp, mTrace, "deal", 100, mLive));
    EXPECT_TRUE(handle.isRunning());
    owner.removeComponent<Dealer>();
    // A removed component stays until the end of the frame, so the step is needed before its
    // routine can be expected to be gone.
    mApp.step();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(mLive, 0);
}

TEST_F(RoutineTest, StoppedByHandIncludingFromInsideItself) {
    RoutineHandle self;
    // The handle comes by reference because start() runs the body to its first wait before it
    // returns and the result is assigned. The routine may therefore use it only after that first
    // nextFrame().
    auto quitter = [](int& live, RoutineHandle& me) -> Routine {
        FrameCounter counter(live);
        co_await nextFrame();
        // Control returns here after the stop, since a running body can't be torn down under
        // itself; it goes on to the next co_await and ends there.
        me.stop();
        co_await nextFrame(); // never resumed
        ADD_FAILURE() << "resumed after stopping itself";
    };
    self = mApp.scheduler().start(quitter(mLive, self));
    const RoutineHandle other =
        mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "other", 100, mLive));
    other.stop();
    // The other routine was suspended, so stopping it from outside freed its frame at once, with
    // no step in between.
    EXPECT_EQ(mLive, 1);
    mApp.step();
    EXPECT_FALSE(self.isRunning());
    EXPECT_EQ(mLive, 0);
    mApp.step();
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    std::vector<std::string> lines;
    testing::captureLog(mApp, lines);
    auto thrower = [](int& live) -> Routine {
        FrameCounter counter(live);
        co_await nextFrame();
        throw std::runtime_error("deck empty");
    };
    mApp.scheduler().start(thrower(mLive));
    // Started after the thrower and so resumed after it: the note at frame 1 shows that the
    // exception did not cut short the rest of that frame's routines.
    mApp.scheduler().start(noteEveryFrame(mApp, mTrace, "survivor", 3, mLive));
    mApp.runFor(0.1);
    EXPECT_EQ(mLive, 0);
    EXPECT_THAT(mTrace.mEvents, ElementsAre("survivor@0", "survivor@1", "survivor@2"));
    EXPECT_THAT(lines, ElementsAre("error: routine ended by an exception: deck empty"));
}

TEST_F(RoutineTest, AppEndFreesWaitingRoutines) {
    // Declared outside the block so that the count can still be read after the App is gone. One
    // routine has an owner and one has none, and both have to be freed.
    int live = 0;
    {
        App app("short-lived");
        app.scheduler().start(noteEveryFrame(app, mTrace, "app-wide", 100, live));
        SceneObject& owner = app.createObject("owner");
        app.scheduler().start(noteEveryFrame(app, mTrace, "owned", 100, live), &owner);
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenDueAndCanBeCancelledByName) {
    SceneObject& table = mApp.createObject("table");
    std::vector<std::string> calls;
    mApp.invoke(
        table, "sort",
        [&] { calls.push_back("sort@" + std::to_string(mApp.clock().frameCount())); }, 0.1);
    mApp.invoke(
        table, "hint", [&] { calls.push_back("hint"); }, 0.05);
    // A second call under the same name does not replace the first. Both are pending, and the
    // cancel below, made after the first has run, removes the one that is left.
    mApp.invoke(
        table, "hint", [&] { calls.push_back("hint again"); }, 0.2);
    EXPECT_TRUE(mApp.isInvoking(table, "hint"));
    EXPECT_FALSE(mApp.isInvoking(table, "deal"));

    mApp.runFor(0.06);
    mApp.cancelInvoke(table, "hint");
    EXPECT_FALSE(mApp.isInvoking(table, "hint"));
    EXPECT_TRUE(mApp.isInvoking(table, "sort"));
    mApp.runFor(0.3);
    EXPECT_THAT(calls, ElementsAre("hint", "sort@6"));
    EXPECT_FALSE(mApp.isInvoking(table, "sort"));
}

TEST_F(RoutineTest, DelayedCallsKeepRunningWhileInactiveAndEndWithTheirOwner) {
    SceneObject& table = mApp.createObject("table");
    SceneObject& dialog = mApp.createObject("dialog");
    std::vector<std::string> calls;
    mApp.invoke(
        table, "a", [&] { calls.push_back("a"); }, 0.05);
    mApp.invoke(
        dialog, "b", [&] { calls.push_back("b"); }, 0.05);
    // Deactivating an owner stops its routines but not its delayed calls. Destroying it does drop
    // them: the dialog goes at the end of the first frame, before its call falls due in the third.
    table.setActive(false);
    dialog.destroy();
    mApp.runFor(0.1);
    EXPECT_THAT(calls, ElementsAre("a"));
}

TEST_F(RoutineTest, ComponentDelayedCallsAndThrowingCalls) {
    struct Timer : Component {};
    std::vector<std::string> lines;
    testing::captureLog(mApp, lines);
    Timer& timer = mApp.createObject("timer").addComponent<Timer>();
    int ticks = 0;
    timer.invoke(
        "tick", [&] { ++ticks; }, 0.02);
    timer.invoke(
        "boom", [] { throw std::runtime_error("no seat"); }, 0.02);
    EXPECT_TRUE(timer.isInvoking("tick"));
    // Adds 100 so that a cancelled call that ran anyway would show plainly in the total, as 101
    // instead of 1.
    timer.invoke(
        "cancelled", [&] { ticks += 100; }, 0.02);
    timer.cancelInvoke("cancelled");
    mApp.runFor(0.1);
    EXPECT_EQ(ticks, 1);
    EXPECT_THAT(lines, ElementsAre("error: delayed call 'boom' threw: no seat"));
}

} // namespace
} // namespace velmora::engine
