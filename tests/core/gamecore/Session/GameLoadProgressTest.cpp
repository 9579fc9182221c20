// The weights and the fraction of a load progress.
#include "gamecore/Session/GameLoadProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(GameLoadProgress, StepsAdvanceByTheirShareOfTheTotalUpToOne)
{
    CRef<CGameLoadProgress> progress(new CGameLoadProgress("Bkg"));
    EXPECT_FLOAT_EQ(progress->SetLoadStepWeight("A", 4.0f, 2.0f), 4.0f);
    progress->SetLoadStepWeight("B", 6.0f, 1.0f);
    progress->SetLoadStepWeight("Zero", 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(progress->GetTotalWeight(), 11.0f);

    // With the total at 4 + 6 + 1 = 11, step A adds 4 / 2 = 2 parts: its divisor shrinks the
    // advance but leaves the total alone.
    progress->AdvanceStep("a");
    EXPECT_FLOAT_EQ(progress->GetFraction(), 2.0f / 11.0f) << "names match without case; the weight was halved";
    // A name without a weight, or null, must neither move the fraction nor cause a redraw.
    progress->AdvanceStep("Unknown");
    progress->AdvanceStep(nullptr);
    EXPECT_FLOAT_EQ(progress->GetFraction(), 2.0f / 11.0f);
    EXPECT_EQ(progress->GetRedrawCount(), 1);
    // 1 / 0.0001 would add 10000 parts to a total of 11, so this reaches the upper stop.
    progress->AdvanceStep("Zero");
    EXPECT_FLOAT_EQ(progress->GetFraction(), 1.0f) << "a divisor of 0 counts as 0.0001 and the fraction stops at 1";
}

} // namespace
