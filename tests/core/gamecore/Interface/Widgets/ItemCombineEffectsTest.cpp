// The join effects of an item screen: a missing particle file starts nothing, a started effect steps on
// the interface clock (at most three steps a timer, none while the clock stands) and leaves the list
// when its one cycle has died out.
#include "gamecore/Interface/Widgets/ItemCombineEffects.h"

#include "common/TempDir.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string VfsPath(std::string strPath)
{
    std::replace(strPath.begin(), strPath.end(), '/', '\\');
    return strPath;
}

} // namespace

TEST(ItemCombineEffects, AStartedEffectStepsOnTheClockAndLeavesWhenItEnds)
{
    CTempDir dir;
    WriteOneCycleEffectFile(dir.Path() / "data/Particles/Join.prt");
    CFileManager::Mount(VfsPath(dir.File("data")).c_str(), VfsPath(dir.File("user")).c_str(), "wd");
    new c_MX_WDFILE_RESBIND();
    {
        CItemCombineEffects effects;
        EXPECT_FALSE(effects.Start("Particles\\Missing.prt", 10, 10));
        EXPECT_FALSE(effects.Start("", 10, 10));
        ASSERT_TRUE(effects.Start("Particles\\Join.prt", 50, 40));
        ASSERT_EQ(effects.GetCount(), 1);

        uint32_t nNow = 100;
        int nTimers = 0;
        for (; effects.GetCount() > 0 && nTimers < 1000; ++nTimers) {
            effects.Step(nNow);
            effects.Step(nNow);  // the clock stands: no step
            nNow += 10;
        }
        // One cycle of a second is 30 steps: at three steps a timer that takes more than ten timers.
        EXPECT_GT(nTimers, 10);
        EXPECT_EQ(effects.GetCount(), 0);
        ASSERT_TRUE(effects.Start("Particles\\Join.prt", 50, 40));
    }
    PurgeParticlesMeshCache(1, 1);
    DeleteResourceBinding();
    CFileManager::Unmount();
}
