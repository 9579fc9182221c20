/*
 * Checks how a level's water records become physics pools and how a console command changes them.
 * The first test converts single records directly. The second writes a level to bytes, reads it
 * back, builds its pools and runs the command against the shared pool list.
 */
#include "gamecore/Gameplay/Movement/LevelWaterPools.h"

#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

TEST(LevelWaterPools, ARecordsRectangleGrowsByTwoSquaresAndItsNameTellsLava)
{
    // Rectangles are min x, min y, max x, max y in squares. The last two have no width or no
    // height and must be refused by their own size, since growing would turn 10..10 into 8..12.
    struct Case {
        uint16_t anRect[4];
        const char* szName;
        bool bPool;
        int bLava;
    } aCases[] = {
        {{10, 10, 20, 30}, "Lake", true, 0},
        {{10, 10, 20, 30}, "deep lava pit", true, 1},
        {{10, 10, 10, 30}, "Lake", false, 0},
        {{10, 30, 20, 30}, "LavaFlow", false, 0},
    };
    for (const Case& c : aCases) {
        CWaterPool record;
        for (int i = 0; i < 4; ++i)
            record.m_nShorts[i] = c.anRect[i];
        record.m_nDepth = 4096 + 640;
        record.m_strName1 = c.szName;
        PhysWaterPool pool;
        ASSERT_EQ(MakePhysWaterPool(record, pool), c.bPool) << c.szName << " " << c.anRect[2];
        if (!c.bPool)
            continue;
        EXPECT_EQ(pool.bLava, c.bLava) << c.szName;
        // Squares 8..22 by 8..32 at 40 units a square.
        EXPECT_FLOAT_EQ(pool.centre.x, 600);
        EXPECT_FLOAT_EQ(pool.centre.y, 800);
        EXPECT_FLOAT_EQ(pool.halfSize.x, 280);
        EXPECT_FLOAT_EQ(pool.halfSize.y, 480);
        // The top lies 8 under the water height (100 physics units up).
        EXPECT_FLOAT_EQ(pool.centre.z + pool.halfSize.z, 100 - 8);
        EXPECT_FLOAT_EQ(pool.fBuoyancy, 1000);
    }
}

TEST(LevelWaterPools, TheConsoleSetsEveryPoolsBuoyancyWithinItsRange)
{
    CLevelFileBuilder builder(4, 4);
    CWaterPool record;
    record.m_nShorts[0] = record.m_nShorts[1] = 1;
    record.m_nShorts[2] = record.m_nShorts[3] = 3;
    record.m_nDepth = 4096;
    record.m_strName1 = "Lake";
    builder.Terrain().arrWaterPools.Add(record);
    // The same record twice still gives two pools, which shows that the command reaches more than
    // one.
    builder.Terrain().arrWaterPools.Add(record);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    CWorld level;
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &level));
    BuildWaterPools(level);
    ASSERT_EQ(GetLevelWaterPools().size(), 2u);
    // The cases share the pools, so their order matters: 700 is set first, then zero, a value
    // above 4096 and a non-number leave it standing, and 4096 itself is still accepted.
    struct Case {
        const char* szValue;
        float fExpected;
    } const aCases[] = {{"700", 700}, {"0", 700}, {"4096.5", 700}, {"x", 700}, {"4096", 4096}};
    for (const Case& c : aCases) {
        GetConsole().Execute((std::string("Physics.SetWaterPoolBuoyancy ") + c.szValue).c_str(), false, false);
        for (const PhysWaterPool& pool : GetLevelWaterPools())
            EXPECT_FLOAT_EQ(pool.fBuoyancy, c.fExpected) << c.szValue;
    }
    // There is no fixture to clean up, so the test frees the level's data and terrain itself.
    level.UnloadLevelData();
    FreeLevelTerrainSlots();
}
