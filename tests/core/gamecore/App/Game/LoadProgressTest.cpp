// The load-progress screen a load drives.
#include "gamecore/App/Game/LoadProgress.h"

#include <gtest/gtest.h>

#include "gamecore/Session/GameLoadProgress.h"

namespace {

TEST(LoadProgress, ALoadOfLevelsWeighsItsVisibleObjectsAsMuchAsTheLevels)
{
    BeginLoadProgress("BkgCampaignLoadProgress", 1);
    CGameLoadProgress* pProgress = GetGameLoadProgress();
    ASSERT_NE(pProgress, nullptr);
    EXPECT_FLOAT_EQ(pProgress->GetTotalWeight(), 50.0f) << "25 for the level's steps, as much again for the objects";
    AdvanceLoadProgress("m_arrObjectsLists");
    // 4 of the 50 are done after the first step, a fraction of 0.08.
    EXPECT_FLOAT_EQ(pProgress->GetFraction(), 4.0f / 50.0f);
    AdvanceLoadProgress(LOAD_STEP_VISIBLE_OBJECTS);
    // Steps add up: the objects' step brings its 25 on top of the 4, so 29 of 50.
    EXPECT_FLOAT_EQ(pProgress->GetFraction(), 29.0f / 50.0f);

    BeginLoadProgress("Second", 0);
    // The old pointer is only compared here, not read through, since the second load has replaced
    // its object.
    EXPECT_NE(GetGameLoadProgress(), pProgress) << "a second load replaces the first";
    EXPECT_FLOAT_EQ(GetGameLoadProgress()->GetTotalWeight(), 0.0f) << "without levels only the objects' step";
    EndLoadProgress();
    EXPECT_EQ(GetGameLoadProgress(), nullptr);
    // With no progress object left, a late step has to return without touching one.
    AdvanceLoadProgress("m_arrObjectsLists");
}

} // namespace
