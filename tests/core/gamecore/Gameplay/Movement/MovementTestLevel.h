#pragma once
// A level made in memory by the level builder, for route searches and walking units.
#include <gtest/gtest.h>

#include <vector>

#include "../WorldTestParams.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

class CMovementLevelTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        CWorldParamsTest::SetUp();
        ResetRouteSearch();
    }
    void TearDown() override
    {
        for (CUnitBase* pUnit : m_arrPlaced) {
            pUnit->SetMount(nullptr);
            pUnit->SetRider(nullptr);
            pUnit->RemoveFromLevel(1);
            pUnit->Release();
        }
        m_arrPlaced.clear();
        m_level.UnloadLevelData();
        // The terrain the level's read built, as a game's end frees it.
        FreeLevelTerrainSlots();
        ResetRouteSearch();
        CWorldParamsTest::TearDown();
    }

    // Reads the builder's level into m_level.
    void Load(const CLevelFileBuilder& builder)
    {
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }

    // The world point at the centre of a 32-unit square.
    static CSPoint3D Centre(int nSquareX, int nSquareY) { return {nSquareX * 32 + 16, nSquareY * 32 + 16, 0}; }

    // A unit of the named params placed in m_level; TearDown takes it away.
    CUnitBase* PlaceUnit(const char* szName, const CSPoint3D& at, uint8_t nFacing = 0)
    {
        auto* pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(Id(szName)));
        const uint8_t anDir[3] = {nFacing, 0, 0};
        pUnit->PlaceInLevel(&m_level, at, anDir, 0, 0, 0);
        m_arrPlaced.push_back(pUnit);
        return pUnit;
    }

    CWorld m_level;
    std::vector<CUnitBase*> m_arrPlaced;
};
