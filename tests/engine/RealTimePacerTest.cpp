// The real-time pace of a headless app, on a clock the test moves: frames start at their
// due moments without drift, a run that fell behind goes on from where it is instead of
// rushing, and the backend waits before every frame it is asked for.
#include "engine/App.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/RealTimePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace velmora::engine {
namespace {

// A clock that only moves when the pacer sleeps or the test says so.
struct FakeTime {
    double mNow = 100.0;
    std::vector<double> mSleeps;

    RealTimePacer pacer(double speed) {
        return RealTimePacer(speed, [this] { return mNow; }, [this](double seconds) {
            mSleeps.push_back(seconds);
            mNow += seconds;
        });
    }
};

TEST(RealTimePacerTest, FramesStartAtTheirDueMomentsAtTheChosenSpeed) {
    struct Case {
        double mSpeed;
        double mStep;
        double mRealPerFrame;
    };
    for (const Case& row : {Case{1.0, 1.0 / 60.0, 1.0 / 60.0}, Case{10.0, 1.0 / 60.0, 1.0 / 600.0},
                            Case{0.5, 0.1, 0.2}}) {
        SCOPED_TRACE(row.mSpeed);
        FakeTime time;
        RealTimePacer pacer = time.pacer(row.mSpeed);
        const double start = time.mNow;
        pacer.waitForFrame(row.mStep); // the first frame is due at once
        EXPECT_TRUE(time.mSleeps.empty());
        for (int frame = 1; frame <= 600; ++frame) {
            time.mNow += row.mRealPerFrame / 4.0; // the frame's own work takes a quarter of it
            pacer.waitForFrame(row.mStep);
            // Due moments are counted from the start, so rounding in the sleeps never adds up.
            ASSERT_NEAR(time.mNow, start + frame * row.mRealPerFrame, 1e-9) << frame;
        }
    }
}

TEST(RealTimePacerTest, AFrameThatIsLateStartsAtOnceAndTheNextOnesCatchUpOnlyALittle) {
    FakeTime time;
    RealTimePacer pacer = time.pacer(1.0);
    const double step = 0.1;
    pacer.waitForFrame(step);
    // Late by less than the allowed lag: the frames after it run at once until they are due again.
    time.mNow += step + 0.15;
    pacer.waitForFrame(step);
    pacer.waitForFrame(step);
    EXPECT_TRUE(time.mSleeps.empty());
    pacer.waitForFrame(step);
    ASSERT_EQ(time.mSleeps.size(), 1u);
    EXPECT_NEAR(time.mSleeps[0], 0.05, 1e-9);

    // Far behind (the machine was busy for 5 s): the pace starts over from now, so the
    // missed frames are not run back to back.
    time.mSleeps.clear();
    time.mNow += 5.0;
    const double resumed = time.mNow;
    pacer.waitForFrame(step);
    EXPECT_TRUE(time.mSleeps.empty());
    pacer.waitForFrame(step);
    pacer.waitForFrame(step);
    EXPECT_NEAR(time.mNow, resumed + 2 * step, 1e-9);
}

TEST(RealTimePacerTest, ASpeedThatIsNoSpeedCountsAsRealTime) {
    for (double speed : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(RealTimePacer(speed).speed(), 1.0) << speed;
    }
}

TEST(RealTimePacerTest, TheHeadlessBackendWaitsForEveryFrameItIsPacedFor) {
    auto backend = std::make_unique<HeadlessBackend>(0.25);
    HeadlessBackend& headless = *backend;
    FakeTime time;
    App app("paced", std::move(backend));
    app.runFor(1.0); // unpaced: no waiting at all
    EXPECT_TRUE(time.mSleeps.empty());

    headless.setPacer(time.pacer(2.0));
    const double start = time.mNow;
    app.runFor(2.0);
    EXPECT_EQ(app.clock().frameCount(), 12u);
    EXPECT_NEAR(time.mNow - start, 7 * 0.125, 1e-9); // eight frames, the first at once
    EXPECT_NEAR(app.clock().time(), 3.0, 1e-9);       // virtual time itself is unchanged

    headless.setPacer(std::nullopt);
    const std::size_t sleeps = time.mSleeps.size();
    app.runFor(1.0);
    EXPECT_EQ(time.mSleeps.size(), sleeps);
}

} // namespace
} // namespace velmora::engine
