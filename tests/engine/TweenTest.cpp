/*
 * Runs tweens on scene objects against the app's own clock and compares positions, angles and
 * scales with values worked out by hand. A test starts a tween through mApp.tweens(), chains
 * options such as loops or a completion callback onto it, then advances time with runFor() or
 * step() and reads the object back. Time moves only through those calls, so samples fall at exact
 * moments. Chaining, cancelling, destroyed targets and throwing callbacks are covered as well as
 * plain motion.
 */
#include "engine/App.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public ::testing::Test {
protected:
    App mApp{"tween-test"};
    // Initialised from mApp, so it has to be declared after it.
    SceneObject& mCard = mApp.createObject("card");
};

TEST_F(TweenTest, AChainOfTwoMovesLandsAtTheSumOfItsDurations) {
    int firstDone = 0;
    int secondDone = 0;
    double secondDoneAt = -1.0;
    // Without an ease the motion is linear: 0.15 s of 0.3 s gives x = 150. The second move starts
    // from the first one's callback at 0.3 s, and 0.2 s of its 0.4 s gives y = 200.
    mApp.tweens().moveLocal(mCard, {300.0f, 0.0f, 0.0f}, 0.3).onComplete([&] {
        ++firstDone;
        mApp.tweens().moveLocal(mCard, {300.0f, 400.0f, 0.0f}, 0.4).onComplete([&] {
            ++secondDone;
            secondDoneAt = mApp.clock().time();
        });
    });
    mApp.runFor(0.15);
    expectNear(mCard.localPosition(), {150.0f, 0.0f, 0.0f});
    mApp.runFor(0.15);
    EXPECT_EQ(firstDone, 1);
    expectNear(mCard.localPosition(), {300.0f, 0.0f, 0.0f});
    mApp.runFor(0.2);
    expectNear(mCard.localPosition(), {300.0f, 200.0f, 0.0f});
    mApp.runFor(0.2);
    EXPECT_EQ(secondDone, 1);
    EXPECT_NEAR(secondDoneAt, 0.7, 1e-9);
    EXPECT_EQ(mCard.localPosition(), (Vector3{300.0f, 400.0f, 0.0f}));
    // Another second shows that finished tweens do not call back again and are no longer counted
    // as active.
    mApp.runFor(1.0);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(mApp.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, ChainsWithDurationsOffTheFrameGridHandOverTheUnusedTime) {
    // 0.31 s ends inside frame 19 (0.3167 s); the rest of that frame belongs to the
    // next tween, so 0.31 + 0.39 still ends at 0.7 s on the dot.
    double endedAt = -1.0;
    float partway = -1.0f;
    mApp.tweens().moveLocal(mCard, {31.0f, 0.0f, 0.0f}, 0.31).onComplete([&] {
        mApp.tweens().moveLocal(mCard, {70.0f, 0.0f, 0.0f}, 0.39).onComplete([&] {
            endedAt = mApp.clock().time();
        });
    });
    mApp.runFor(19.0 / 60.0);
    partway = mCard.localPosition().x;
    mApp.runFor(0.7 - 19.0 / 60.0);
    // At 19/60 s the second move has had about 0.00667 s of its 0.39 s, which adds 0.667 to 31.
    // Had it begun only with the next frame, x would still be 31.
    EXPECT_NEAR(partway, 31.0f + 39.0f * (19.0f / 60.0f - 0.31f) / 0.39f, 1e-3f);
    EXPECT_NEAR(endedAt, 0.7, 1e-9);
}

TEST_F(TweenTest, AnEndlessRelativeRotationKeepsTurning) {
    mApp.tweens().rotateLocal(mCard, {0.0f, 0.0f, -360.0f}, 2.5).relative().loops(kEndless);
    struct Sample {
        double mAt;
        float mAngle;
    };
    // Each turn restarts from the angle it began at, so the reading repeats every 2.5 s.
    const std::vector<Sample> samples = {
        {0.5, -72.0f}, {1.25, -180.0f}, {2.5, -360.0f},
        {3.0, -72.0f}, {6.25, -180.0f}, {60.0, -360.0f},
    };
    // Sample times count from the start, so each run covers only the difference to the clock. At
    // 6.25 s two turns are done and 1.25 s of the third gives -180; at 60 s the 24th turn has just
    // ended and reads -360, not 0.
    for (const Sample& sample : samples) {
        mApp.runFor(sample.mAt - mApp.clock().time());
        EXPECT_NEAR(mCard.localEulerAngles().z, sample.mAngle, 0.05f) << "at " << sample.mAt;
    }
    EXPECT_TRUE(mApp.tweens().isTweening(mCard));
}

TEST_F(TweenTest, RelativeModeAddsToTheValueAtTheStart) {
    mCard.setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    mApp.tweens().rotateLocal(mCard, {0.0f, 0.0f, 90.0f}, 0.1).relative();
    // Runs past the end to show that the angle stops at 30 + 90 = 120.
    mApp.runFor(0.2);
    expectNear(mCard.localEulerAngles(), {0.0f, 0.0f, 120.0f});
}

TEST_F(TweenTest, LoopCountAndDelay) {
    int done = 0;
    // The delay is waited out once, before the first loop: the loops fill 0.2 to 0.3, 0.3 to 0.4
    // and 0.4 to 0.5 s, and the callback comes after the last of them, not after each.
    mApp.tweens().scale(mCard, {2.0f, 2.0f, 1.0f}, 0.1).delay(0.2).loops(3).onComplete([&] {
        ++done;
    });
    mApp.runFor(0.2);
    expectNear(mCard.localScale(), {1.0f, 1.0f, 1.0f}); // still waiting
    mApp.runFor(0.05);
    expectNear(mCard.localScale(), {1.5f, 1.5f, 1.0f});
    mApp.runFor(0.1);
    expectNear(mCard.localScale(), {1.5f, 1.5f, 1.0f}); // second loop, half way
    EXPECT_EQ(done, 0);
    mApp.runFor(0.15);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mCard.localScale(), (Vector3{2.0f, 2.0f, 1.0f}));
}

TEST_F(TweenTest, EasingShapesTheWay) {
    // Half the time squared is a quarter of the way: 0.5 * 0.5 * 100 = 25.
    mApp.tweens().moveLocal(mCard, {100.0f, 0.0f, 0.0f}, 1.0).ease(Ease::InQuad);
    mApp.runFor(0.5);
    EXPECT_NEAR(mCard.localPosition().x, 25.0f, 1e-3f);
}

TEST_F(TweenTest, WorldMoveAndRotateUnderATurnedParent) {
    SceneObject& seat = mApp.createObject("seat");
    seat.setLocalPosition({500.0f, 0.0f, 0.0f});
    seat.setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    SceneObject& card = seat.createChild("card");
    // Both targets are in world space. Under a seat turned by 90 degrees, a world angle of 0 needs
    // a local angle of -90.
    mApp.tweens().move(card, {0.0f, 300.0f, 0.0f}, 0.2);
    mApp.tweens().rotate(card, {0.0f, 0.0f, 0.0f}, 0.2);
    mApp.runFor(0.2);
    expectNear(card.position(), {0.0f, 300.0f, 0.0f});
    expectNear(card.eulerAngles(), {0.0f, 0.0f, 0.0f});
    expectNear(card.localEulerAngles(), {0.0f, 0.0f, -90.0f});
}

TEST_F(TweenTest, ATweenOnADestroyedObjectStopsSilently) {
    SceneObject& doomed = mApp.createObject("doomed");
    bool completed = false;
    mApp.tweens().moveLocal(doomed, {100.0f, 0.0f, 0.0f}, 0.5).onComplete([&] {
        completed = true;
    });
    // A second tween runs beside the doomed one, to show that losing a target does not disturb the
    // others.
    mApp.tweens().moveLocal(mCard, {100.0f, 0.0f, 0.0f}, 0.5);
    mApp.runFor(0.1);
    doomed.destroy();
    mApp.runFor(1.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(mApp.tweens().activeCount(), 0u);
    EXPECT_EQ(mCard.localPosition().x, 100.0f);
}

TEST_F(TweenTest, CancelByTargetOrIdSkipsTheCallback) {
    SceneObject& other = mApp.createObject("other");
    int callbacks = 0;
    mApp.tweens().moveLocal(mCard, {100.0f, 0.0f, 0.0f}, 0.2).onComplete([&] { ++callbacks; });
    mApp.tweens().scale(mCard, {2.0f, 2.0f, 2.0f}, 0.2).onComplete([&] { ++callbacks; });
    // The tween that is kept adds 10 and the cancelled ones would add 1 each, so a total of 10
    // means that it alone called back.
    const TweenId kept = mApp.tweens()
                             .moveLocal(other, {50.0f, 0.0f, 0.0f}, 0.2)
                             .onComplete([&] { callbacks += 10; })
                             .id();
    const TweenId dropped = mApp.tweens().scale(other, {3.0f, 3.0f, 3.0f}, 0.2).id();
    mApp.runFor(0.1);
    mApp.tweens().cancel(mCard);
    mApp.tweens().cancel(dropped);
    EXPECT_FALSE(mApp.tweens().isTweening(mCard));
    EXPECT_TRUE(mApp.tweens().isRunning(kept));
    EXPECT_FALSE(mApp.tweens().isRunning(dropped));
    mApp.runFor(0.2);
    EXPECT_EQ(callbacks, 10);
    // Cancelling leaves a value where it had got to: half of 100 here, and for the scale below
    // half way from 1 to 3.
    EXPECT_NEAR(mCard.localPosition().x, 50.0f, 1e-3f);
    EXPECT_EQ(other.localScale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    struct Mover : Component {
        void update() override {
            if (!mMoved) {
                mMoved = true;
                app().tweens().moveLocal(object(), {60.0f, 0.0f, 0.0f}, 1.0);
            }
        }
        bool mMoved = false;
    };
    mCard.addComponent<Mover>();
    // The tween is made during this frame's updates, so x is still 0 after it. The next frame of
    // 1/60 s covers a sixtieth of 60 units, which is 1.
    mApp.step();
    EXPECT_EQ(mCard.localPosition().x, 0.0f);
    mApp.step();
    EXPECT_NEAR(mCard.localPosition().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, AThrowingCallbackIsLogged) {
    std::vector<std::string> lines;
    mApp.log().setSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    mApp.tweens().moveLocal(mCard, {1.0f, 0.0f, 0.0f}, 0.05).onComplete([] {
        throw std::runtime_error("gone");
    });
    mApp.runFor(0.1);
    // An assertion that ends the test, since lines[0] below may only be read when there is a line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "tween completion callback threw: gone");
}

} // namespace
} // namespace velmora::engine
