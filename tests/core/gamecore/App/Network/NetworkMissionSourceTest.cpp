// The game's missions source reads the towns script through arrays the script's natives accept: they
// live in the engine's heap, where script code may reach them.
#include "gamecore/App/Network/NetworkMissionSource.h"

#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zctest;

namespace {

using NetworkMissionSource = CScriptHostTest;

} // namespace

TEST_F(NetworkMissionSource, AMissionsStartTownsComeFromTheTownsScript)
{
    // Command 27 adds the mission it is asked about to its first list (native 34, StringArray.Add).
    CZCAsmGen unit;
    unit.SetInstanceSize(8);
    unit.GetCommands().SetSize(28);
    CUnitAsm a(unit);
    unit.GetStates().Add({a.Pos()});
    a.Ret(4);
    a.Command(27);
    a.PushStack(8);
    a.PushStack(16);
    a.CallNative(34);
    a.Ret(16);
    std::filesystem::create_directories(m_dir.Path() / "data/Scripts/Network");
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Network/Towns.zco").c_str(), unit, {0x7076, 1, 1, {1}}, SCRIPT_KIND_CAMPAIGN));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    InstallNetworkMissionSource(true);
    const std::vector<SMissionTown> towns = GetNetworkMissionSource().LoadMissionTowns("Duel");
    InstallNetworkMissionSource(false);
    ASSERT_EQ(towns.size(), 1u);
    EXPECT_EQ(towns[0].strId, "Duel");
}
