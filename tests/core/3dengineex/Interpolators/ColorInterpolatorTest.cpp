#include "3dengineex/Interpolators/ColorInterpolator.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

namespace {

const SColorKey BLACK_TO_WHITE[] = {{0, {0, 0, 0, 0}}, {10, {1, 1, 1, 1}}};

TEST(ColorInterpolatorTest, ColoursFollowTheWrappedTime)
{
    c_COLOR_INTERPOLATOR interpolator;
    ASSERT_TRUE(interpolator.SetKeys(BLACK_TO_WHITE, 2, 20));
    struct Case {
        float fTime;
        float fGrey;
    } const arrCases[] = {
        {9.5f, 0.95f},  // untruncated time for the factor
        {0.5f, 0.0f},   // truncated time 0 is not after the first key
        {15.0f, 1.0f},  // past the last key
        {25.0f, 0.5f},  // wraps to 5
        {-3.0f, 0.3f},  // negative times mirror
    };
    for (const Case& c : arrCases) {
        EvaluateColorInterpolator(interpolator, c.fTime);
        const c_VECTOR v = interpolator.GetColor();
        EXPECT_NEAR(v.x, c.fGrey, 1e-5f) << c.fTime;
        EXPECT_NEAR(v.w, c.fGrey, 1e-5f) << c.fTime;
    }
    // A clone carries the keys on its own.
    auto pClone = interpolator.Clone();
    EvaluateColorInterpolator(*pClone, 5.0f);
    EXPECT_NEAR(pClone->GetColor().y, 0.5f, 1e-5f);
}

TEST(ColorInterpolatorTest, ANewOrStillInterpolatorKeepsItsColourAndUnreadyUseIsReported)
{
    CErrorCapture errors;
    c_COLOR_INTERPOLATOR fresh;
    EvaluateColorInterpolator(fresh, 7.0f);
    EXPECT_EQ(fresh.GetColor().x, 1.0f);
    EXPECT_EQ(errors.Count(), 2u);

    errors.Clear();
    c_COLOR_INTERPOLATOR still;
    ASSERT_TRUE(still.SetKeys(BLACK_TO_WHITE, 2, 0));
    EvaluateColorInterpolator(still, 7.0f);
    EXPECT_EQ(still.GetColor().x, 0.0f);
    EXPECT_EQ(errors.Count(), 0u);

    const SColorKey arrBackwards[] = {{10, {}}, {0, {}}};
    EXPECT_FALSE(still.SetKeys(arrBackwards, 2, 20));
    EXPECT_FALSE(still.SetKeys(BLACK_TO_WHITE, 0, 20));
    EXPECT_EQ(errors.Count(), 2u);
}

}  // namespace
