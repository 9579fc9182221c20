// The steps of a level read as the running load's progress counts them.
#include "gamecore/Gameplay/World/LevelLoadSteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "../LoadedLevelTest.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Session/GameLoadProgress.h"

namespace {

using CLevelLoadStepsTest = CLoadedLevelTest;

TEST_F(CLevelLoadStepsTest, AFullReadReportsEveryStepOfItsLevelToTheRunningLoad)
{
    CRef<CGameLoadProgress> progress(new CGameLoadProgress("Bkg"));
    // The steps of each level count for half their weight here, while the total still grows by the
    // full 25. One level read therefore adds 12.5, a fraction of 0.5.
    SetLevelStepWeights(progress.Get(), 2);
    EXPECT_FLOAT_EQ(progress->GetTotalWeight(), 25.0f) << "the total grows by the undivided weights";
    SetGameLoadProgress(progress.Get());

    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(CLevelFileBuilder(8, 8).WriteContent(arrBytes));
    CWorld level;
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &level));
    EXPECT_FLOAT_EQ(progress->GetFraction(), 0.5f) << "one level of the two";
    EXPECT_EQ(progress->GetRedrawCount(), 18);

    // The reference above keeps the progress alive, so its count can still be read once it is
    // detached. The step reported next must leave the count at 18.
    SetGameLoadProgress(nullptr);
    ReportLoadStep("m_levelHeader");
    EXPECT_EQ(progress->GetRedrawCount(), 18) << "a progress no longer current hears nothing";
    level.UnloadLevelData();
}

} // namespace
