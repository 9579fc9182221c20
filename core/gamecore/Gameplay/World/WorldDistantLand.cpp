// A level's ground seen from afar, and distant land by hand: "Level.AddDistantLand <level file> <x> <y>"
// reads a level file's ground and shows it, coarse, as a distant-land piece of the current level's
// terrain, its first square x, y squares from the current level's first.
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelFile.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"

#include <cstdio>

namespace {

constexpr int DISTANT_LEVEL_FILE_MODE = STREAM_READ | StreamZlibLevel(6);

// The ground of a level file: header and terrain block; false (reported) when it cannot be read.
bool ReadDistantLevel(const char* szName, CLevelHeader& header, SLevelTerrainBlock& terrain)
{
    CSArchiveOnStream archive(new CSWDFile(szName, DISTANT_LEVEL_FILE_MODE, -1));
    if (ReadLevelGround(archive, header, terrain))
        return true;
    REPORT_ERROR("Distant land [%s] cannot be read !", szName);
    return false;
}

int AddDistantLandCommand(const char* szArguments)
{
    char szName[260] = {};
    int x = 0, y = 0;
    if (!szArguments || std::sscanf(szArguments, "%259s %d %d", szName, &x, &y) != 3) {
        REPORT_ERROR("Bad number of arguments for Level.AddDistantLand !");
        return 0;
    }
    CWorld* pLevel = GetCurrentLevel();
    c_LEVEL_TERRAIN* pTerrain = pLevel ? pLevel->GetLevelTerrain() : nullptr;
    CLevelHeader header;
    SLevelTerrainBlock terrain;
    if (!pTerrain || !ReadDistantLevel(szName, header, terrain))
        return 0;
    SDistantLandData data = DistantLandDataOf(terrain, header.m_nWidth, header.m_nHeight);
    data.mPlacement.m[3][0] = float(x) * 40.0f;
    data.mPlacement.m[3][1] = float(y) * 40.0f;
    // The piece reads the tables only while it is built, so they may go with this call.
    return AddDistantLandObject(*pTerrain, szName, header.m_nWidth, header.m_nHeight, data) + 1;
}

bool RegisterDistantLandCommand()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Level.AddDistantLand", AddDistantLandCommand, "adds a level as distant land: name x y"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bDistantLandCommandRegistered = RegisterDistantLandCommand();

} // namespace

CWorld::EDistantData CWorld::GetDistantLandData(SLevelTerrainBlock& scratch, const SLevelTerrainBlock*& pGround)
{
    pGround = nullptr;
    // A loaded level has its ground at hand.
    if (HasTerrainData()) {
        m_bDistantDataPending = 0;
        pGround = &m_terrain;
        return DISTANT_DATA_READY;
    }
    uint8_t* pBytes = nullptr;
    int nSize = 0, bCompressed = 0;
    if (!FileAsyncLoaderQueue(m_strFileName, &pBytes, &nSize, &bCompressed, 0)) {
        if (CFileManager::GetFileTime(m_strFileName) == 0) {
            m_bDistantDataPending = 0;
            return DISTANT_DATA_FAILED;
        }
        m_bDistantDataPending = 1;
        return DISTANT_DATA_PENDING;
    }
    m_bDistantDataPending = 0;
    CLevelHeader header;
    const bool bRead = ReadLevelGroundFromBytes(pBytes, nSize, bCompressed, header, scratch) &&
                       header.m_nWidth == GetWidth() && header.m_nHeight == GetHeight();
    if (pBytes)
        ThreadFree(pBytes);
    if (!bRead)
        return DISTANT_DATA_FAILED;
    pGround = &scratch;
    return DISTANT_DATA_READY;
}

void CWorld::CancelDistantData()
{
    if (!m_bDistantDataPending)
        return;
    m_bDistantDataPending = 0;
    if (!m_bFullLoadPending)
        FileAsyncLoaderCancel(m_strFileName);
}
