// Distant land by hand: "Level.AddDistantLand <level file> <x> <y>" reads a level file's ground and
// shows it, coarse, as a distant-land piece of the current level's terrain, its first square x, y
// squares from the current level's first. Start-up scripts use it to put land around levels that have
// no neighbours of their own.
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleCmd.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelFile.h"
#include "gamecore/Gameplay/World/World.h"

#include <cstdio>

namespace {

constexpr int DISTANT_LEVEL_FILE_MODE = STREAM_READ | StreamZlibLevel(6);

// The ground of a level file: header and terrain block; false (reported) when it cannot be read.
bool ReadDistantLevel(const char* szName, CLevelHeader& header, SLevelTerrainBlock& terrain)
{
    CSArchiveOnStream archive(new CSWDFile(szName, DISTANT_LEVEL_FILE_MODE, -1));
    CLevelMarkersArray arrMarkers;
    if (archive.IsOk() && ReadLevelHeaderAndMarkers(archive, header, arrMarkers) &&
        ReadLevelTerrainBlock(archive, terrain, header.m_nWidth, header.m_nHeight))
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
    const int W = header.m_nWidth, H = header.m_nHeight;
    SDistantLandData data;
    data.pAltitudes = terrain.arrAltitudes.GetData();
    data.pExtraRow = terrain.arrAltitudesBottom.GetCount() > 4 * W ? terrain.arrAltitudesBottom.GetData() : nullptr;
    data.pExtraColumn = terrain.arrAltitudesRight.GetCount() > 4 * H ? terrain.arrAltitudesRight.GetData() : nullptr;
    for (int i = 0; i < 4; ++i)
        data.mPlacement.m[i][i] = 1.0f;
    data.mPlacement.m[3][0] = float(x) * 40.0f;
    data.mPlacement.m[3][1] = float(y) * 40.0f;
    // The piece reads the tables only while it is built, so they may go with this call.
    return AddDistantLandObject(*pTerrain, szName, W, H, data) + 1;
}

bool RegisterDistantLandCommand()
{
    CConsoleCmd cmd;
    cmd.InitIntFuncString("Level.AddDistantLand", AddDistantLandCommand);
    return GetConsole().Register(cmd);
}
[[maybe_unused]] const bool s_bDistantLandCommandRegistered = RegisterDistantLandCommand();

} // namespace
