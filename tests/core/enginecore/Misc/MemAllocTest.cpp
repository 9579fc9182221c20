#include "enginecore/Misc/MemAlloc.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

TEST(MemAlloc, NonPositiveSizeIsReportedAndYieldsNull)
{
    CErrorCapture errors;
    EXPECT_EQ(MEM_ALLOC(0), nullptr);
    EXPECT_EQ(MEM_ALLOC(-4), nullptr);
    EXPECT_EQ(errors.Count(), 2u);
}
