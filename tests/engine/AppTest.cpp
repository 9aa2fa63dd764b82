/*
 * Exercises the app as the owner of its whole world: contexts, scenes, objects, tweens, delayed
 * calls, clock, log and task queue. Work is first registered or posted, then step or runFor moves
 * the headless app on by fixed time steps, and the tests look at what ran and in which order.
 * Because time is virtual, frame counts can be worked out exactly. Two apps stepped separately
 * show that none of this state is shared between them.
 */
#include "engine/App.h"

#include "EngineTestSupport.h"
#include "engine/Image.h"
#include "engine/PointerHandlers.h"
#include "engine/Signal.h"
#include "engine/headless/HeadlessBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace velmora::engine {
namespace {

using ::testing::ElementsAre;

// App-wide state of the kind the game keeps: made on first use, one per app.
struct TableSetup {
    int mGameMode = 0;
    int mTotalPlayers = 4;
    Signal<int> mTimedOut;
};

// A context type may take the app in its constructor; TableSetup above shows that a default
// constructor works as well.
struct NeedsTheApp {
    explicit NeedsTheApp(App& app) : mApp(app) {}
    App& mApp;
};

TEST(AppTest, ContextsAreMadeOnceWithTheAppWhenAskedForAndDestroyedNewestFirst) {
    // Declared before the app because the contexts write to it from their destructors, when the
    // inner scope ends.
    std::vector<std::string> destroyed;
    struct First {
        std::vector<std::string>* mOut = nullptr;
        ~First() { mOut->push_back("first"); }
    };
    struct Second {
        std::vector<std::string>* mOut = nullptr;
        ~Second() { mOut->push_back("second"); }
    };
    {
        App app("context-test");
        // Asking with hasContext does not create the context; the first call to context does, and
        // later calls return the same object.
        EXPECT_FALSE(app.hasContext<TableSetup>());
        app.context<TableSetup>().mGameMode = 2;
        EXPECT_EQ(app.context<TableSetup>().mGameMode, 2);
        EXPECT_EQ(&app.context<TableSetup>(), &app.context<TableSetup>());
        EXPECT_EQ(&app.context<NeedsTheApp>().mApp, &app);
        // Only this first use fixes the age of a context. First is made before Second, so it is
        // destroyed after it.
        app.context<First>().mOut = &destroyed;
        app.context<Second>().mOut = &destroyed;
    }
    EXPECT_THAT(destroyed, ElementsAre("second", "first"));
}

TEST(AppTest, TwoAppsInOneProcessShareNothing) {
    App left("left");
    App right("right");
    // Gives the right app a step six times the default, so the two clocks would visibly disagree
    // if one drove the other.
    right.headless()->setStep(0.1);

    left.context<TableSetup>().mTotalPlayers = 2;
    EXPECT_EQ(right.context<TableSetup>().mTotalPlayers, 4);
    int leftTimeouts = 0;
    int rightTimeouts = 0;
    Subscription a = left.context<TableSetup>().mTimedOut.connect([&](int) { ++leftTimeouts; });
    Subscription b = right.context<TableSetup>().mTimedOut.connect([&](int) { ++rightTimeouts; });
    left.context<TableSetup>().mTimedOut.emit(1);
    EXPECT_EQ(leftTimeouts, 1);
    EXPECT_EQ(rightTimeouts, 0);

    std::vector<std::string> leftScenes;
    left.scenes().registerScene("TitleScene", [&](App& app) {
        app.createObject("menu");
        leftScenes.push_back(app.name());
    });
    EXPECT_FALSE(right.scenes().hasScene("TitleScene"));
    // Only requests the scene. It is loaded during left.step() below, which is when its one object
    // appears.
    left.loadScene("TitleScene");

    SceneObject& spinner = right.createObject("spinner");
    right.tweens().rotateLocal(spinner, {0.0f, 0.0f, -360.0f}, 2.5).relative().loops(kEndless);
    int rightCalls = 0;
    right.invoke(
        spinner, "tick", [&] { ++rightCalls; }, 0.1);

    // Steps the left app alone. The right app's tween and delayed call must not move, so
    // rightCalls is still 0 afterwards.
    left.step();
    EXPECT_EQ(left.scene().objectCount(), 1u);
    EXPECT_EQ(right.scene().objectCount(), 1u);
    EXPECT_EQ(left.tweens().activeCount(), 0u);
    EXPECT_EQ(rightCalls, 0);
    right.step();
    // Two steps of 0.1 bring the right clock to 0.2, beyond the 0.1 delay, and the call has run
    // exactly once. The left clock stays at its single step of 1/60.
    right.step();
    EXPECT_EQ(rightCalls, 1);
    EXPECT_NEAR(left.clock().time(), 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(right.clock().time(), 0.2, 1e-12);
    EXPECT_EQ(left.clock().frameCount(), 1u);
    EXPECT_THAT(leftScenes, ElementsAre("left"));

    left.clock().setTimeScale(0.0);
    EXPECT_EQ(right.clock().timeScale(), 1.0);
    left.log().setEnabled(false);
    EXPECT_TRUE(right.log().isEnabled());
}

// Writes the phase of the frame it is called in, to check the documented order.
TEST(AppTest, AFrameRunsItsPhasesInTheDocumentedOrder) {
    struct Updater : Component, TapHandler {
        explicit Updater(std::vector<std::string>& out) : mOut(out) {}
        void update() override {
            // Acts in the first frame only, so each phase is noted once.
            if (app().clock().frameCount() == 1) {
                mOut.push_back("update");
                // Destruction is deferred: the object can still be used on the next line, and
                // onDestroy runs only after the tween phase, as the expected order shows.
                object().destroy();
                app().tweens().moveLocal(object(), {1.0f, 0.0f, 0.0f}, 0.0);
            }
        }
        void onTap(const PointerEvent&) override { mOut.push_back("input"); }
        void onDestroy() override { mOut.push_back("destroy"); }
        std::vector<std::string>& mOut;
    };
    std::vector<std::string> order;
    App app("order-test");
    app.scenes().registerScene("Next", [&](App&) { order.push_back("scene load"); });
    SceneObject& object = app.createObject("object");
    // Gives the object an area, so that the tap at the origin has something to land on.
    object.setSize({10.0f, 10.0f});
    object.addComponent<Image>();
    object.addComponent<Updater>(order);
    SceneObject& timer = app.createObject("timer");
    // Lasts exactly one default frame, so it completes within the single step below; the delay of
    // 0.0 makes the call further down due in that frame too.
    app.tweens().moveLocal(timer, {1.0f, 0.0f, 0.0f}, 1.0 / 60.0).onComplete([&] {
        order.push_back("tween");
    });
    app.invoke(
        timer, "call", [&] { order.push_back("delayed call"); }, 0.0);
    app.queue().post([&] { order.push_back("queue"); });
    app.headless()->tap({0.0f, 0.0f});
    app.loadScene("Next");
    app.step();
    // The work was registered in a different order, with the tween first and the queued task after
    // the delayed call. The list therefore reflects the phases of the frame and not the order of
    // registration.
    EXPECT_THAT(order, ElementsAre("queue", "input", "delayed call", "update", "tween", "destroy",
                                   "scene load"));
    EXPECT_EQ(app.headless()->presentedFrames(), 1u);
}

TEST(AppTest, WorkerResultsArriveOnTheMainThreadDuringTheNextFrame) {
    App app("queue-test");
    std::thread::id ranOn;
    std::thread worker([&] { app.queue().post([&] { ranOn = std::this_thread::get_id(); }); });
    // After the join the task is certain to be posted, yet ranOn still holds the id that stands
    // for no thread. Posting alone runs nothing; the task waits for the step and then runs on the
    // thread that calls it.
    worker.join();
    EXPECT_EQ(ranOn, std::thread::id());
    app.step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AppTest, RunUntilStopsWhenThePredicateHoldsOrTheTimeoutPasses) {
    App app("run-test");
    // Half a second is 30 frames of 1/60. The small margin absorbs the rounding error of adding up
    // the steps, which could otherwise cost one more frame. The second run never meets its
    // predicate and uses its full second, 60 more frames, which makes 90.
    EXPECT_TRUE(app.runUntil([&] { return app.clock().time() >= 0.5 - 1e-9; }, 2.0));
    EXPECT_EQ(app.clock().frameCount(), 30u);
    EXPECT_FALSE(app.runUntil([] { return false; }, 1.0));
    EXPECT_EQ(app.clock().frameCount(), 90u);

    // Unscaled time bounds the run even when the game's clock is stopped.
    app.clock().setTimeScale(0.0);
    // With the time scale at 0, game time stays at 1.5 while unscaled time still advances by 1/60
    // a frame. The half second therefore ends after 30 frames, at 120, instead of running forever.
    app.runFor(0.5);
    EXPECT_EQ(app.clock().frameCount(), 120u);
    EXPECT_NEAR(app.clock().time(), 1.5, 1e-9);
    EXPECT_EQ(app.clock().deltaTime(), 0.0);
    EXPECT_NEAR(app.clock().unscaledDeltaTime(), 1.0 / 60.0, 1e-12);
}

TEST(AppTest, HeadlessStepIsSettableButNeverZero) {
    App app("step-test");
    HeadlessBackend& headless = *app.headless();
    EXPECT_DOUBLE_EQ(headless.step(), 1.0 / 60.0);
    // Zero and negative steps are refused, since with them runFor could not reach its end. With a
    // step of 0.25, one second takes 4 frames.
    EXPECT_FALSE(headless.setStep(0.0));
    EXPECT_FALSE(headless.setStep(-1.0));
    EXPECT_TRUE(headless.setStep(0.25));
    app.runFor(1.0);
    EXPECT_EQ(app.clock().frameCount(), 4u);
}

TEST(AppTest, AThrowingMainThreadTaskIsLogged) {
    App app("queue-test");
    std::vector<std::string> lines;
    // Has to be in place before the step, as the error line is written while the queue is being
    // emptied. The exception does not leave step().
    testing::captureLog(app, lines);
    app.queue().post([] { throw std::runtime_error("socket closed"); });
    app.step();
    EXPECT_THAT(lines, ElementsAre("error: a main-thread task threw: socket closed"));
}

} // namespace
} // namespace velmora::engine
