// The script debugger snapshot over units in "Scripts" and its direct subfolders.
#include "gamecore/ScriptRuntime/ScriptDebuggerSnapshot.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zctest;

namespace {
// Adds two units of its own below Scripts, one a single level down and one two levels down, to the
// unit the base fixture supplies.
class ScriptDebuggerSnapshot : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data/Scripts/Sub/Deeper");
        WriteUnit("data/Scripts/Sub/Two.zco", {0xdb9, 2, 2, {2}}, false);
        WriteUnit("data/Scripts/Sub/Deeper/Three.zco", {0xdb9, 3, 3, {3}}, false);
        Mount(Vfs("data"), "wd;zco");
    }
    void TearDown() override
    {
        // The snapshot keeps its units loaded, so it is freed before the base fixture is taken
        // down. The switch is static and would otherwise stay on for later tests.
        FreeDebuggerSnapshot();
        s_bScriptDebugger = 0;
        CScriptUnitTest::TearDown();
    }
    void WriteUnit(const std::string& strPath, const SGuid& guid, bool bExtraState)
    {
        CZCAsmGen unit;
        BuildTestUnit(unit);
        // A copy of state 0 changes the state count, which is enough for a reload to refuse the
        // unit.
        if (bExtraState)
            unit.GetStates().Add({unit.GetStates()[0]});
        ASSERT_TRUE(WriteZcoUnit(Host(strPath).c_str(), unit, guid, 0));
    }
};
}  // namespace

TEST_F(ScriptDebuggerSnapshot, EmptyWithoutTheSwitch)
{
    BuildDebuggerSnapshot();
    EXPECT_EQ(GetDebuggerSnapshot(), nullptr);
    EXPECT_EQ(ReloadForDebugger(), nullptr);
}

TEST_F(ScriptDebuggerSnapshot, ListsTwoLevelsAndCountsReloads)
{
    s_bScriptDebugger = 1;
    BuildDebuggerSnapshot();
    const SScriptDebuggerSnapshot* pSnapshot = GetDebuggerSnapshot();
    ASSERT_NE(pSnapshot, nullptr);
    ASSERT_EQ(pSnapshot->m_arrUnits.GetSize(), 2) << "Scripts and its direct subfolders only";
    EXPECT_GT(pSnapshot->m_nTimestamp, 0);
    CZarnoCVM* pTest = nullptr;
    EXPECT_EQ(FindScriptUnitByGuid(GUID_TEST, pTest), 1) << "kept loaded";

    // Both listed files now carry new GUIDs. Test.zco keeps its states and is reloaded; Two.zco
    // has one state more and is refused. That gives 1 reloaded, 1 incompatible and 0 unchanged.
    WriteUnit("data/Scripts/Test.zco", {0xdb9, 4, 4, {4}}, false);
    WriteUnit("data/Scripts/Sub/Two.zco", {0xdb9, 5, 5, {5}}, true);
    // The reload updates the existing snapshot, so the pointer taken earlier still serves to read
    // the counters.
    ASSERT_EQ(ReloadForDebugger(), pSnapshot);
    EXPECT_EQ(pSnapshot->m_nReloaded, 1);
    EXPECT_EQ(pSnapshot->m_nIncompatible, 1);
    EXPECT_EQ(pSnapshot->m_nUnchanged, 0);
    EXPECT_EQ(pSnapshot->m_arrUnits[0].m_pUnit.Get(), pTest) << "replaced in place, same place in the list";
}
