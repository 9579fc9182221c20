#include "3dengineex/Renderer/PassCosts.h"

#include "3dengineex/D3DInterface/EngineVariables.h"

#include <gtest/gtest.h>

namespace {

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
        EngineVars() = SEngineVariables();
        ResetPassCosts();
    }
};

TEST_F(CPassCostsTest, NothingIsMeasuredWhileSwitchedOff)
{
    EngineVars().PassCosts = 0;
    BeginPassCosts(true);
    EndPassCost("terrain");
    EXPECT_EQ(DescribePassCosts(), "");
}

TEST_F(CPassCostsTest, EndsOfOnePassAddUpOverTheMeasuredFramesOnly)
{
    EngineVars().PassCosts = 1;
    for (int nFrame = 0; nFrame < 2; ++nFrame) {
        BeginPassCosts(true);
        EndPassCost("terrain");
        EndPassCost("sky");
        EndPassCost("terrain");
    }
    // A frame begun while switched off or not to be measured measures nothing, the ends after it included.
    BeginPassCosts(false);
    EndPassCost("water");
    EngineVars().PassCosts = 0;
    BeginPassCosts(true);
    EndPassCost("water");

    const std::string strText = DescribePassCosts();
    EXPECT_EQ(CountOf(strText, "terrain "), 1u) << strText;
    EXPECT_EQ(CountOf(strText, "sky "), 1u) << strText;
    EXPECT_EQ(CountOf(strText, "water"), 0u) << strText;
    EXPECT_NE(strText.find(" CPU-ms a frame over 2 frames"), std::string::npos) << strText;
    ResetPassCosts();
    EXPECT_EQ(DescribePassCosts(), "");
}

} // namespace
