// Event raisers with out-values, on a unit whose events 11 and 12 write what they receive.
#include "gamecore/ScriptRuntime/ScriptObjectEvents.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"

#include <gtest/gtest.h>

using namespace zctest;

namespace {
// Event 11: adds 1 to the first factor, returns 1. Event 12: answers 7 and 9 in the first and third
// out-values and returns its third argument. Other events are empty.
void BuildEventUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(8);
    unit.GetCommands().SetSize(5);
    CUnitAsm a(unit);
    // The entry is the current code position, so it is noted before the code of the state is
    // emitted.
    unit.GetStates().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);
    // Thirteen slots make 12 the highest event, which leaves event 19 absent for the gate check
    // below.
    unit.GetEvents().SetSize(13);
    unit.GetEvents()[11].m_nEntry = a.Pos();
    // On entry the return address is at offset 0 and a leading word at 4, so the arguments start
    // at 8. Offset 16 is the third one, the address of the first factor.
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 16));
    a.Op(ASM_ALU, M(REG_ECX, 0), I(1));
    a.Op(ASM_MOV, R(REG_EAX), I(1));
    // Pops the leading word and four arguments, 5 * 4 = 20 bytes.
    a.Ret(20);
    unit.GetEvents()[12].m_nEntry = a.Pos();
    // The arguments are 0, 0, 5, 6 and three addresses, at offsets 8 to 32. So 24 and 32 are the
    // first and third out-values, and 16 holds the 5 that is returned.
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 24));
    a.Op(ASM_MOV, M(REG_ECX, 0), I(7));
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 32));
    a.Op(ASM_MOV, M(REG_ECX, 0), I(9));
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 16));
    a.Ret(32);
}

class ScriptObjectEvents : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CZCAsmGen unit;
        BuildEventUnit(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Events.zco").c_str(), unit, {0xe7e, 1, 1, {1}}, SCRIPT_KIND_GLOBAL));
        Mount(Vfs("data"), "wd;zco");
        m_pObject = new CGlobalScriptObject();
        ASSERT_EQ(m_pObject->LoadScript("Scripts\\Events.zco"), 1);
    }
    void TearDown() override
    {
        m_pObject->Release();
        CScriptUnitTest::TearDown();
    }
    CGlobalScriptObject* m_pObject = nullptr;
};
}  // namespace

TEST_F(ScriptObjectEvents, OutValuesComeBackFromTheScript)
{
    int32_t nBuy = 100;
    int32_t nSell = 100;
    EXPECT_EQ(RaiseTraderPriceFactors(m_pObject, 0, 0, nBuy, nSell), 1);
    EXPECT_EQ(nBuy, 101);
    EXPECT_EQ(nSell, 100) << "left as the caller preset it";

    // Starting at -1 tells a preset from an untouched value: the script skips the second one, yet
    // it comes back as 0.
    int32_t anOut[3] = {-1, -1, -1};
    EXPECT_EQ(RaiseUseBegin(m_pObject, 0, 0, 5, 6, anOut), 5);
    EXPECT_EQ(anOut[0], 7);
    EXPECT_EQ(anOut[1], 0) << "preset to 0";
    EXPECT_EQ(anOut[2], 9);

    int32_t anGate[3] = {-1, -1, -1};
    EXPECT_EQ(RaiseGateUse(m_pObject, 0, 0, 1, 2, anGate), 0) << "the unit has no event 19";
    // The preset is done even when no event runs.
    EXPECT_EQ(anGate[0], 0);
    EXPECT_EQ(RaiseArtefactUsed(nullptr, 0, 0, 1), 0);
}
