#pragma once
// Script host units for the tests: compiled units of each script kind whose commands and events report
// to the test through one native, and a fixture that mounts them.
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "ZarnoCTestUnits.h"

#include <functional>
#include <utility>
#include <vector>

namespace zctest {
constexpr int DATA_TICKS = 8;  // counted up by state 0
constexpr int CODE_DESTROY = 101;
constexpr int CODE_START = 103;
constexpr int CODE_STOP = 104;

struct SHookLog {
    std::vector<int> arrCodes;
    std::function<void(int)> fnOnCode;
};
inline SHookLog& HookLog()
{
    static SHookLog s_log;
    return s_log;
}
inline int NativeHook(uint8_t* /*pData*/, int nCode)
{
    HookLog().arrCodes.push_back(nCode);
    if (HookLog().fnOnCode)
        HookLog().fnOnCode(nCode);
    return nCode;
}
inline int HookNative()
{
    static const int s_nIndex = AppendNative(NativeCallback<&NativeHook>(), 2);
    return s_nIndex;
}

// Commands 1, 3 and 4 and events 0 to 9 report their number (commands as 100 + n); command 2 stores the
// tick counter; state 0 counts ticks and asks for no wait.
inline void BuildHostUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(16);
    unit.GetCommands().SetSize(5);
    CUnitAsm a(unit);
    auto reportEntry = [&](int nCode) {
        a.Op(ASM_PUSH, I(nCode));
        a.PushStack(8);
        a.CallNative(HookNative());
        a.Ret(4);
    };
    a.Command(0);
    a.Ret(4);
    for (int nCommand : {1, 3, 4}) {
        a.Command(nCommand);
        reportEntry(100 + nCommand);
    }
    a.Command(2);
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 4));
    a.Op(ASM_ALU, R(REG_EAX), I(DATA_TICKS));
    a.Op(ASM_PUSH, R(REG_EAX));
    a.CallNative(Natives().nSerializeInt);
    a.Ret(4);
    unit.GetStates().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_ALU, M(REG_ECX, DATA_TICKS), I(1));
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);
    for (int nEvent = 0; nEvent < SCRIPT_TIMER_COUNT; ++nEvent) {
        unit.GetEvents().Add({a.Pos()});
        reportEntry(nEvent);
    }
}

inline int32_t Ticks(const CScriptObject& object)
{
    int32_t nTicks = 0;
    std::memcpy(&nTicks, object.GetInstance()->GetData() + DATA_TICKS, 4);
    return nTicks;
}

class CScriptHostTest : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CZCAsmGen unit;
        BuildHostUnit(unit);
        const SGuid guidGlobal = {0x6c0b, 1, 2, {1}};
        const SGuid guidWorld = {0x6c0b, 1, 2, {2}};
        const SGuid guidCampaign = {0x6c0b, 1, 2, {3}};
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Global.zco").c_str(), unit, guidGlobal, SCRIPT_KIND_GLOBAL));
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/World.zco").c_str(), unit, guidWorld, SCRIPT_KIND_WORLD));
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Campaign.zco").c_str(), unit, guidCampaign, SCRIPT_KIND_CAMPAIGN));
        Mount(Vfs("data"), "wd;zco");
        HookLog() = SHookLog();
        CScriptObject::SetNextObjectNumber(1);
    }
    std::vector<int> TakeCodes() { return std::exchange(HookLog().arrCodes, {}); }
};
}  // namespace zctest
