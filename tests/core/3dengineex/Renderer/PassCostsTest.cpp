/*
 * Checks the per-pass cost counters through the text they print: a frame is begun with a kind,
 * passes are ended by name, and the description is searched for those names and for the frame
 * count. The switch and the sums are reached through free functions and outlive a test, so the
 * fixture resets them. Measured times vary from run to run, so no test compares one.
 */
#include "3dengineex/Renderer/PassCosts.h"

#include "3dengineex/D3DInterface/EngineVariables.h"

#include <gtest/gtest.h>

namespace {

// Overlapping hits count too, because the search resumes one character after the last hit: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

class CPassCostsTest : public testing::Test {
protected:
    void SetUp() override { ResetPassCosts(); }
    void TearDown() override
    {
        // Puts back every engine variable, so a switch left on by one test does not reach the
        // next.
        EngineVars() = SEngineVariables();
        ResetPassCosts();
    }
};

TEST_F(CPassCostsTest, NothingIsMeasuredWhileSwitchedOff)
{
    EngineVars().PassCosts = 0;
    BeginPassCosts(EPassCostFrame::WORLD);
    EndPassCost("terrain");
    EXPECT_EQ(DescribePassCosts(), "");
}

TEST_F(CPassCostsTest, EndsOfOnePassAddUpOverTheMeasuredFramesOnly)
{
    EngineVars().PassCosts = 1;
    for (int nFrame = 0; nFrame < 2; ++nFrame) {
        BeginPassCosts(EPassCostFrame::WORLD);
        EndPassCost("terrain");
        EndPassCost("sky");
        EndPassCost("terrain");
    }
    // A frame begun while switched off or not to be measured measures nothing, the ends after it included.
    BeginPassCosts(EPassCostFrame::UNMEASURED);
    EndPassCost("water");
    EngineVars().PassCosts = 0;
    BeginPassCosts(EPassCostFrame::WORLD);
    EndPassCost("water");

    const std::string strText = DescribePassCosts();
    // Four ends of this pass, two in each measured frame, must share one entry.
    EXPECT_EQ(CountOf(strText, "terrain "), 1u) << strText;
    EXPECT_EQ(CountOf(strText, "sky "), 1u) << strText;
    EXPECT_EQ(CountOf(strText, "water"), 0u) << strText;
    EXPECT_NE(strText.find(" CPU-ms a frame over 2 frames"), std::string::npos) << strText;
    ResetPassCosts();
    EXPECT_EQ(DescribePassCosts(), "");
}

TEST_F(CPassCostsTest, MenuFramesAddUpApartFromWorldFrames)
{
    EngineVars().PassCosts = 1;
    BeginPassCosts(EPassCostFrame::WORLD);
    EndPassCost("terrain");
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        BeginPassCosts(EPassCostFrame::MENU);
        EndPassCost("interface");
    }
    const std::string strWorld = DescribePassCosts(EPassCostFrame::WORLD);
    const std::string strMenu = DescribePassCosts(EPassCostFrame::MENU);
    EXPECT_EQ(CountOf(strWorld, "interface"), 0u) << strWorld;
    EXPECT_NE(strWorld.find("over 1 frames"), std::string::npos) << strWorld;
    EXPECT_EQ(CountOf(strMenu, "terrain"), 0u) << strMenu;
    EXPECT_EQ(CountOf(strMenu, "interface "), 1u) << strMenu;
    EXPECT_NE(strMenu.find("over 3 frames"), std::string::npos) << strMenu;
    // The unmeasured kind keeps no sum of its own, even while the other two hold frames.
    EXPECT_EQ(DescribePassCosts(EPassCostFrame::UNMEASURED), "");
    ResetPassCosts();
    EXPECT_EQ(DescribePassCosts(EPassCostFrame::MENU), "");
}

} // namespace
