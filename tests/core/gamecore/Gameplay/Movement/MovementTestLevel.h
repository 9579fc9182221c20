#pragma once
// A level made in memory by the level builder, for route searches and walking units.
#include <gtest/gtest.h>

#include <vector>

#include "../WorldTestParams.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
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
        m_level.UnloadLevelData();
        ResetRouteSearch();
        CWorldParamsTest::TearDown();
    }

    // Reads the builder's level into m_level.
    void Load(const CLevelFileBuilder& builder)
    {
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadFromBytes(
            arrBytes, [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
            &m_level));
    }

    // The world point at the centre of a 32-unit square.
    static CSPoint3D Centre(int nSquareX, int nSquareY) { return {nSquareX * 32 + 16, nSquareY * 32 + 16, 0}; }

    CWorld m_level;
};
