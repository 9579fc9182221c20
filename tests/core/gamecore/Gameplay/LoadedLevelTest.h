#pragma once
// A loaded 16 x 16 level (4 x 4 object cells, flat ground at 4096) with the demo's world objects and
// their meshes, and helpers that place objects of a template in it.
#include <gtest/gtest.h>

#include <vector>

#include "WorldTestParams.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/MeshParamsWriter.h"

class CLoadedLevelTest : public CWorldParamsTest {
protected:
    static constexpr int GROUND = 4096;

    void SetUp() override
    {
        CWorldParamsTest::SetUp();
        AddDemoMeshParams(GetMeshParamsStore());
        ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16), m_level));
    }
    void TearDown() override
    {
        m_level.UnloadLevelData();
        // The terrain the level's read built, as a game's end frees it.
        FreeLevelTerrainSlots();
        m_arrObjects.clear();
        FreeMeshParams();
        CWorldParamsTest::TearDown();
    }

    // An object of the template placed at (x, y) on the ground (or at z), held by the test as well.
    template <class T = CStoreable> T* Place(const char* szParams, int x, int y, int z = GROUND, uint8_t nYaw = 0)
    {
        CGeneric* pObject = CreateObjectFromParamsBound(Id(szParams));
        EXPECT_NE(pObject, nullptr) << szParams;
        auto* pStoreable = static_cast<CStoreable*>(pObject);
        const uint8_t anDir[3] = {nYaw, 0, 0};
        pStoreable->PlaceInLevel(&m_level, {x, y, z}, anDir, 0, 0, 0);
        m_arrObjects.emplace_back();
        m_arrObjects.back().Share(pStoreable);
        pStoreable->Release();
        return static_cast<T*>(pStoreable);
    }

    // Loads the builder's level into the level, cells and all.
    static bool ReadLevel(const CLevelFileBuilder& builder, CWorld& level)
    {
        std::vector<uint8_t> arrBytes;
        return builder.WriteContent(arrBytes) && ReadWholeLevel(arrBytes, &level) && level.AreCellsLoaded();
    }

    CWorld m_level;
    std::vector<CRef<CStoreable>> m_arrObjects;
};
