// The reputation text scrolls within its area: never past the area's top going down, never leaving its
// end above the area's bottom going up, and not at all when it fits.
#include "gamecore/Interface/Hero/ReputationScroll.h"

#include <gtest/gtest.h>

TEST(ReputationScrollTest, TheTextStaysWithinItsArea)
{
    // The area runs from 100 to 300; the text is 500 high.
    struct SCase {
        int nTop, nDelta, nNewTop;
    };
    const SCase CASES[] = {
        {100, 20, 100},   // at its beginning: nothing moves down
        {100, -20, 80},
        {90, 20, 100},    // the top stops at the area's top
        {-200, -20, -200}, // at its end (bottom 300): nothing moves up
        {-190, -20, -200}, // the bottom stops at the area's bottom
        {-150, 30, -120},
    };
    for (const SCase& c : CASES)
        EXPECT_EQ(ScrollReputationText({c.nTop, 500}, 100, 300, c.nDelta), c.nNewTop) << c.nTop << " by " << c.nDelta;
    // A text that fits neither scrolls nor shows its buttons.
    EXPECT_EQ(ScrollReputationText({100, 150}, 100, 300, -20), 100);
    EXPECT_EQ(ScrollReputationText({100, 150}, 100, 300, 20), 100);
    EXPECT_FALSE(CanReputationScrollUp({100, 150}, 100));
    EXPECT_FALSE(CanReputationScrollDown({100, 150}, 300));
    EXPECT_TRUE(CanReputationScrollDown({100, 500}, 300));
}

TEST(ReputationScrollTest, TheWheelStepsByItsSignAndTheScale)
{
    EXPECT_EQ(ReputationWheelScroll(120, 20, 1.0f), 20);
    EXPECT_EQ(ReputationWheelScroll(-240, 20, 1.0f), -20);
    EXPECT_EQ(ReputationWheelScroll(-120, 20, 0.625f), -13);  // 12.5 rounds away from zero
    EXPECT_EQ(ReputationWheelScroll(0, 20, 1.0f), 0);
}
