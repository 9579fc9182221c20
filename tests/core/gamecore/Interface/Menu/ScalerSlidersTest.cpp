/*
 * Checks how scaler names of the form label|group are split into groups and labels, and how a
 * group and slider position map to an index in one of two scaler sets.
 */
#include "gamecore/Interface/Menu/ScalerSliders.h"

#include <gtest/gtest.h>

namespace {

CSArray<CSStringA> Names(std::initializer_list<const char*> names)
{
    CSArray<CSStringA> arrNames;
    for (const char* sz : names)
        arrNames.Add(CSStringA(sz));
    return arrNames;
}

TEST(ScalerSliders, GroupsAreTheDistinctGroupPartsInOrderOfFirstAppearance)
{
    CSArray<CSStringA> arrGroups;
    // Groups are compared without regard to case and keep their first spelling, so body joins
    // Body. A name without a bar adds no group and has no label.
    BuildScalerGroups(Names({"Height|Body", "Weight|body", "NoGroup"}), Names({"Nose|Face", "Chin|Face", "Ear|Head"}),
                      arrGroups);
    ASSERT_EQ(arrGroups.GetSize(), 3);
    EXPECT_STREQ(arrGroups[0].GetText(), "Body");
    EXPECT_STREQ(arrGroups[1].GetText(), "Face");
    EXPECT_STREQ(arrGroups[2].GetText(), "Head");

    CSStringA strLabel;
    EXPECT_TRUE(GetScalerLabel(CSStringA("Nose Width|Face"), strLabel));
    EXPECT_STREQ(strLabel.GetText(), "NoseWidth");
    EXPECT_FALSE(GetScalerLabel(CSStringA("NoGroup"), strLabel));
}

TEST(ScalerSliders, SlidersPastTheEndOfTheirSetHaveNoScaler)
{
    // Group 0 is set A; later groups cut set B into blocks of four. Group 2, slider 1 gives (2 -
    // 1) * 4 + 1 = 5, valid while B has six scalers.
    struct Case {
        int nGroup, nSlider, nCountA, nCountB;
        bool bSetB;
        int nIndex;
    } const arrCases[] = {
        {0, 0, 4, 0, false, 0},
        {0, 3, 4, 0, false, 3},
        {0, 3, 2, 8, false, -1},  // set A has only two scalers
        {1, 0, 4, 6, true, 0},
        {2, 1, 4, 6, true, 5},
        {2, 2, 4, 6, true, -1},   // group 2 holds only scalers 4 and 5 of set B
        {3, 0, 4, 6, true, -1},
        {0, 4, 4, 4, false, -1},  // there are four sliders
        {-1, 0, 4, 4, false, -1},
    };
    for (const Case& c : arrCases) {
        const SScalerSlot slot = GetScalerSlot(c.nGroup, c.nSlider, c.nCountA, c.nCountB);
        EXPECT_EQ(slot.nIndex, c.nIndex) << c.nGroup << " " << c.nSlider;
        if (slot.nIndex >= 0) {
            EXPECT_EQ(slot.bSetB, c.bSetB);
        }
    }
}

} // namespace
