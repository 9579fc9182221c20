#include "3dengineex/Level/TerrainSettings.h"

#include "3dengineex/Level/HorizonCluster.h"
#include "3dengineex/Level/LevelManager.h"
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every "Terrain." and "Horizon." variable is stored in the record the terrain and horizon code read: a
// console line that changes it changes that record, and a fresh record starts where the registered one
// did.
template <typename TRecord>
void ExpectConsoleVariablesBindRecord(const char* szPrefix, TRecord& shared)
{
    const TRecord fresh;
    ASSERT_EQ(std::memcmp(&fresh, &shared, sizeof(TRecord)), 0) << szPrefix << " starts at its declared defaults";
    int nVariables = 0;
    CConsole& console = GetConsole();
    for (int i = 0; i < console.GetCommandCount(); ++i) {
        const CConsoleCmd& cmd = console.GetCommand(i);
        const std::string strName = cmd.GetName().GetText();
        if (cmd.IsHandler() || strName.rfind(szPrefix, 0) != 0)
            continue;
        ++nVariables;
        ASSERT_NE(console.Execute((strName + " 12345").c_str(), false, false), 0) << strName;
        EXPECT_NE(std::memcmp(&fresh, &shared, sizeof(TRecord)), 0) << strName << " changes nothing the code reads";
        shared = fresh;
    }
    EXPECT_GT(nVariables, 10) << szPrefix;
}

TEST(TerrainSettings, EveryTerrainAndHorizonVariableIsStoredWhereTheCodeReadsIt)
{
    ExpectConsoleVariablesBindRecord("Terrain.", TerrainSettings());
    ExpectConsoleVariablesBindRecord("Horizon.", HorizonSettings());
}

// The fourth distant fog factor is 1 / (limit x (1 - the level's fog maximum)), at most 1.
TEST(TerrainSettings, TheFogDistanceLimitSetsHowSoonDistantLandIsFogged)
{
    CreateLevelManager();
    SetLevelFogLock(0);
    SetLevelFog(100, 300, 0.5f, 1, 0);
    const struct {
        const char* szLine;
        float fFactor;
    } arrCases[] = {
        {"Terrain.FogDistanceLimit 1000", 0.002f},
        {"Terrain.FogDistanceLimit 1", 1.0f},
        {"Terrain.FogDistanceLimit 100000", 0.00002f},
    };
    for (const auto& c : arrCases) {
        GetConsole().Execute(c.szLine, false, false);
        EXPECT_FLOAT_EQ(GetDistantFogFactors().w, c.fFactor) << c.szLine;
    }
    DestroyLevelManager();
}

} // namespace
