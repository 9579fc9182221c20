// Replacing a loaded unit by a recompiled one under its running instances.
#include "gamecore/ScriptRuntime/ScriptUnitReload.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include <gtest/gtest.h>

using namespace zctest;

namespace {
// Each recompiled file gets its own GUID, since the GUID is what a loaded unit is looked up by.
constexpr SGuid GUID_RECOMPILED = {0x7e57c0de, 9, 9, {9}};
constexpr SGuid GUID_MORE_STATES = {0x7e57c0de, 8, 8, {8}};

class ScriptUnitReload : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        m_pInstance = CreateScriptInstanceByName("Scripts\\Test.zco", nullptr);
        ASSERT_NE(m_pInstance, nullptr);
        m_pUnit = m_pInstance->m_pUnit;
    }
    void TearDown() override
    {
        // The instance uses the unit, so it is destroyed and then freed before the base fixture is
        // taken down.
        ScriptInstance::Destroy(m_pInstance);
        ScriptInstance::Free(m_pInstance);
        CScriptUnitTest::TearDown();
    }
    // Rewrites Scripts\Test.zco: the test unit with command 7 returning 700 and, optionally, one more state.
    void Recompile(const SGuid& guid, bool bExtraState)
    {
        CZCAsmGen unit;
        BuildTestUnit(unit);
        CUnitAsm a(unit);
        // Points command 7 at code appended behind the test unit's own, whose other entries stay
        // as they were.
        unit.GetCommands()[7].m_nEntry = a.Pos();
        a.Op(ASM_MOV, R(REG_EAX), I(700));
        a.Ret(4);
        if (bExtraState) {
            // The added state consists of a single return; the changed number of states alone
            // makes the unit incompatible.
            unit.GetStates().Add({a.Pos()});
            a.Ret(4);
        }
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Test.zco").c_str(), unit, guid, 0));
    }

    SScriptInstance* m_pInstance = nullptr;
    CZarnoCVM* m_pUnit = nullptr;
};
}  // namespace

TEST_F(ScriptUnitReload, UnchangedFileLeavesTheUnitAlone)
{
    EXPECT_EQ(ReloadScriptUnit(m_pUnit), SCRIPT_UNIT_UNCHANGED);
    EXPECT_EQ(ReloadAllChangedScriptUnits(), 0);
    EXPECT_TRUE(std::memcmp(&m_pUnit->GetGuid(), &GUID_TEST, sizeof(SGuid)) == 0);
}

TEST_F(ScriptUnitReload, RecompiledUnitRunsUnderTheLoadedInstances)
{
    EXPECT_EQ(CallScriptCommand(7, m_pInstance), 0) << "no command 7 yet";
    ScriptInstance::Tick(m_pInstance);
    // Noted before the reload, to show that replacing the unit in place neither gains nor loses a
    // reference.
    const int nRefs = m_pUnit->GetRefCount();
    Recompile(GUID_RECOMPILED, false);
    EXPECT_EQ(ReloadAllChangedScriptUnits(), 1);
    EXPECT_EQ(m_pInstance->m_pUnit, m_pUnit) << "replaced in place";
    EXPECT_EQ(m_pUnit->GetRefCount(), nRefs);
    EXPECT_EQ(CallScriptCommand(7, m_pInstance), 700);
    auto* pOut = new int32_t(0);
    // Command 3 works on data of the instance. The counter reaches 101 with the tick above, and
    // the argument 1 makes it 102; a reload that reset the data would give another sum.
    EXPECT_EQ(CallScriptCommand(3, m_pInstance, {1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pOut))}), 102)
        << "the private data survive: counter 100, one tick, plus 1";
    delete pOut;

    CZarnoCVM* pFound = nullptr;
    EXPECT_EQ(FindScriptUnitByGuid(GUID_TEST, pFound), 0) << "the old GUID is gone from the cache";
    // The new GUID leads to the unit already loaded. The call adds a reference, which is given
    // back below.
    CZarnoCVM* pNew = GetOrLoadScriptUnit(GUID_RECOMPILED);
    EXPECT_EQ(pNew, m_pUnit);
    pNew->Release();
}

TEST_F(ScriptUnitReload, UnitWithAnotherStateCountIsRefused)
{
    Recompile(GUID_MORE_STATES, true);
    // A refusal leaves the loaded unit as it was, so command 7 is still absent and answers 0.
    EXPECT_EQ(ReloadScriptUnit(m_pUnit), SCRIPT_UNIT_INCOMPATIBLE);
    EXPECT_EQ(CallScriptCommand(7, m_pInstance), 0) << "the old code runs on";
    EXPECT_EQ(ReplaceScriptUnit(m_pUnit, "Scripts\\Missing.zco"), SCRIPT_UNIT_UNREADABLE);

    CSArray<SGuid> arrGuids;
    CSArray<CSStringA> arrNames;
    // With empty lists there is nothing to go through, although the changed file is already on
    // disk.
    EXPECT_EQ(ReloadAllScriptUnits(arrGuids, arrNames), 0);
    arrGuids.Add(GUID_TEST);
    arrNames.Add(CSStringA("Scripts\\Test.zco"));
    // The unit is still listed under its old GUID, because the refused file never replaced it.
    EXPECT_EQ(ReloadAllScriptUnits(arrGuids, arrNames), 1) << "counts the refusal too";
}
