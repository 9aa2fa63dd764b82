/*
 * Checks ease() against a table of curves, each with the values it must give at a quarter and at
 * half of the way. Two tests walk the whole table, for the known points and for progress outside 0
 * to 1, and a third samples the bounce curves in steps of a hundredth. The first two see only what
 * the table lists, so a new curve needs a row there.
 */
#include "engine/Easing.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

// The in-out rows follow from the in rows, whose curve they run at double speed and half height:
// InOutBounce at 0.25 is InBounce at 0.5 halved, 0.234375 / 2 = 0.1171875.
struct Probe {
    Ease mCurve;
    const char* mName;
    float mAtQuarter;
    float mAtHalf;
};

// Values worked out from each curve's formula.
const Probe kProbes[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", -0.0438488f, 0.5f},
    {Ease::InBounce, "InBounce", 0.0273438f, 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.4726562f, 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.1171875f, 0.5f},
};

TEST(EasingTest, EveryCurveRunsFromZeroToOneThroughItsKnownValues) {
    for (const Probe& probe : kProbes) {
        SCOPED_TRACE(probe.mName);
        EXPECT_NEAR(ease(probe.mCurve, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ease(probe.mCurve, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(ease(probe.mCurve, 0.25f), probe.mAtQuarter, 1e-5f);
        EXPECT_NEAR(ease(probe.mCurve, 0.5f), probe.mAtHalf, 1e-5f);
    }
}

TEST(EasingTest, ProgressOutsideTheRangeIsClamped) {
    for (const Probe& probe : kProbes) {
        SCOPED_TRACE(probe.mName);
        EXPECT_NEAR(ease(probe.mCurve, -0.5f), 0.0f, 1e-6f);
        EXPECT_NEAR(ease(probe.mCurve, 1.5f), 1.0f, 1e-6f);
    }
}

// The back curves can't join this check, as they overshoot by nature: the table has InBack at
// -0.0876975 and OutBack at 1.0876975.
TEST(EasingTest, BounceCurvesStayWithinTheEnds) {
    for (Ease curve : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
        for (int step = 0; step <= 100; ++step) {
            const float value = ease(curve, static_cast<float>(step) / 100.0f);
            EXPECT_GE(value, -1e-6f);
            EXPECT_LE(value, 1.0f + 1e-6f);
        }
    }
}

} // namespace
} // namespace velmora::engine
