#include "platform/window/VideoSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(VideoSystem, TheSoftwareRasteriserGetsAFewThreadsUnlessTheUserChoseACount)
{
    const struct {
        unsigned nHardware, nThreads;
    } CASES[] = {{0, 1}, {1, 1}, {2, 2}, {SOFTWARE_RASTER_THREADS, SOFTWARE_RASTER_THREADS},
                 {64, SOFTWARE_RASTER_THREADS}};
    for (const auto& c : CASES)
        EXPECT_EQ(SoftwareRasterThreadsFor(c.nHardware), c.nThreads) << c.nHardware;

    const char* szBefore = std::getenv("LP_NUM_THREADS");
    const std::string strBefore = szBefore ? szBefore : "";
    unsetenv("LP_NUM_THREADS");
    ApplySoftwareRasterThreadDefault();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    const int nApplied = std::atoi(std::getenv("LP_NUM_THREADS"));
    EXPECT_GE(nApplied, 1);
    EXPECT_LE(nApplied, int(SOFTWARE_RASTER_THREADS));
    setenv("LP_NUM_THREADS", "3", 1);
    ApplySoftwareRasterThreadDefault();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    if (szBefore)
        setenv("LP_NUM_THREADS", strBefore.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

} // namespace
