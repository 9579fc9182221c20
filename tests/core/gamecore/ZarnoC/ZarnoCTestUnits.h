#pragma once
// Script units for the runtime tests, assembled with the project's encoder, and the natives they call.
#include "common/TempDir.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "tools/lib/ZcoUnitWriter.h"
#include "tools/zco/CUnitCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

namespace zctest {
using SOperand = CAsmGen::SOperand;
inline SOperand R(int nReg) { return SOperand::Reg(nReg); }
inline SOperand I(int32_t nValue) { return SOperand::Imm(nValue); }
inline SOperand M(int nBase, int32_t nDisp) { return SOperand::Mem(4, nBase, nDisp); }

// Natives of the test units; each records what it saw.
struct SNativeLog {
    int nDestroyed = 0;       // command 1 ran
    SScriptInstance* pSelf = nullptr;  // the instance a self-destroying native takes apart
    int nDestroyedDuringKill = -1;
};
inline SNativeLog& Log()
{
    static SNativeLog s_log;
    return s_log;
}
inline int NativeAdd(int a, int b) { return a + b; }
inline void NativeStore(int& nOut, int nValue) { nOut = nValue; }
inline int NativeNoteDestroyed(uint8_t* /*pData*/) { return ++Log().nDestroyed; }
// Destroys and frees the instance whose code is running, as a native that kills its own object does.
inline int NativeKillSelf(uint8_t* /*pData*/)
{
    ScriptInstance::Destroy(Log().pSelf);
    ScriptInstance::Free(Log().pSelf);
    Log().nDestroyedDuringKill = Log().nDestroyed;
    return 0;
}
// Calls event 0 of the running instance with a value: a nested call into the same instance.
inline int NativeReenter(uint8_t* /*pData*/, int nValue)
{
    return CallScriptEvent(0, Log().pSelf, {static_cast<uint32_t>(nValue)}) * 10;
}

struct SNatives {
    int nAdd, nStore, nNoteDestroyed, nSerializeInt, nKillSelf, nReenter;
};
// Registered once per process; the table only grows.
inline const SNatives& Natives()
{
    static const SNatives s_natives = {
        AppendNative(NativeCallback<&NativeAdd>(), 2),
        AppendNative(NativeCallback<&NativeStore>(), 2),
        AppendNative(NativeCallback<&NativeNoteDestroyed>(), 1),
        AppendNative(NativeCallback<&SerializeInt>(), 1),
        AppendNative(NativeCallback<&NativeKillSelf>(), 1),
        AppendNative(NativeCallback<&NativeReenter>(), 2),
    };
    return s_natives;
}

// Offsets of the test unit's private data and data block.
constexpr int DATA_COUNTER = 8;  // set to 100 by command 0, counted up by state 0
constexpr int DATA_SELECT = 12;  // selects the parameter row
constexpr int INSTANCE_SIZE = 16;
constexpr uint32_t DATA_WORD = 0x5eed1234;
constexpr int COMMAND_COUNT = 23;
constexpr int STATE_WAIT = 3;

// Assembles units; every builder starts after one padding byte, so no command sits at offset 0.
class CUnitAsm {
public:
    explicit CUnitAsm(CZCAsmGen& unit) : m_unit(unit) { m_unit.EmitByte(0xcc); }
    uint32_t Pos() const { return static_cast<uint32_t>(m_unit.GetCode().GetSize()); }
    void Op(int nGroup, SOperand a) { Check(m_unit.Encode(AsmId(nGroup, 0), a)); }
    void Op(int nGroup, SOperand a, SOperand b) { Check(m_unit.Encode(AsmId(nGroup, 0), a, b)); }
    // push of a stack word: the encoder pushes memory only by plain address, so through eax.
    void PushStack(int32_t nDisp)
    {
        Op(ASM_MOV, R(REG_EAX), M(REG_ESP, nDisp));
        Op(ASM_PUSH, R(REG_EAX));
    }
    void Ret(int nBytes) { nBytes ? Op(ASM_RET, I(nBytes)) : (void)m_unit.Encode(AsmId(ASM_RET, 0)); }
    void CallNative(int nIndex)
    {
        m_unit.EmitByte(0xe8);
        m_unit.GetFunctions().Add({Pos(), static_cast<uint32_t>(nIndex)});
        m_unit.EmitImm32(SOperand::Imm32(0));
    }
    // push [esp + 4 + 4*k] k times: the entry's own arguments (data first) pushed in reverse.
    void PushArgs(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            PushStack(4 * nCount);
    }
    void Command(int nIndex) { m_unit.GetCommands()[nIndex].m_nEntry = Pos(); }

private:
    static void Check(int nBytes)
    {
        if (nBytes == 0)
            ADD_FAILURE() << "the encoder refused an instruction of a test unit";
    }

public:

private:
    CZCAsmGen& m_unit;
};

// The test unit:
//   command 0: counter = 100          command 1: native "destroyed"     command 2: serialise counter
//   command 3 (x, int& out): *out = x + 5 through two natives; returns counter + x
//   command 4: kills its own instance, then writes its data and returns 55
//   command 5 (v): returns native reenter(v) + 1 (event 0 nested inside)
//   command 6: returns the data-block word (a relocation)
//   command 22: present, with a one-row difficulty table; command 3 has a two-row table
//   state 0: counter += 1, wait 3      state 1: returns 0
//   event 0 (v): returns v + counter
inline void BuildTestUnit(CZCAsmGen& unit)
{
    const SNatives& n = Natives();
    unit.SetInstanceSize(INSTANCE_SIZE);
    unit.GetCommands().SetSize(COMMAND_COUNT);
    CUnitAsm a(unit);

    a.Command(0);
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_MOV, M(REG_ECX, DATA_COUNTER), I(100));
    a.Ret(4);

    a.Command(1);
    a.PushArgs(1);
    a.CallNative(n.nNoteDestroyed);
    a.Ret(4);

    a.Command(2);
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 4));
    a.Op(ASM_ALU, R(REG_EAX), I(DATA_COUNTER));
    a.Op(ASM_PUSH, R(REG_EAX));
    a.CallNative(n.nSerializeInt);
    a.Ret(4);

    a.Command(3);
    a.Op(ASM_PUSH, I(5));
    a.PushStack(12);  // x
    a.CallNative(n.nAdd);
    a.Op(ASM_PUSH, R(REG_EAX));
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 16));  // out
    a.Op(ASM_PUSH, R(REG_ECX));
    a.CallNative(n.nStore);
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ECX, DATA_COUNTER));
    a.Op(ASM_ALU, R(REG_EAX), M(REG_ESP, 8));
    a.Ret(12);

    a.Command(4);
    a.PushArgs(1);
    a.CallNative(n.nKillSelf);
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_MOV, M(REG_ECX, DATA_SELECT), I(7));
    a.Op(ASM_MOV, R(REG_EAX), I(55));
    a.Ret(4);

    a.Command(5);
    a.PushArgs(2);
    a.CallNative(n.nReenter);
    a.Op(ASM_ALU, R(REG_EAX), I(1));
    a.Ret(8);

    a.Command(6);
    a.Op(ASM_MOV, R(REG_ECX), SOperand::Mem32(4, 0, 92));
    unit.GetRelocations().Add(a.Pos() - 4);
    a.Op(ASM_MOV, R(REG_EAX), R(REG_ECX));
    a.Ret(4);

    a.Command(22);
    a.Ret(4);

    unit.GetStates().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_ALU, M(REG_ECX, DATA_COUNTER), I(1));
    a.Op(ASM_MOV, R(REG_EAX), I(STATE_WAIT));
    a.Ret(4);
    unit.GetStates().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);

    unit.GetEvents().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_ECX), M(REG_ESP, 4));
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ECX, DATA_COUNTER));
    a.Op(ASM_ALU, R(REG_EAX), M(REG_ESP, 8));
    a.Ret(8);

    // Data block: command 3's table at 0 (two rows selected by DATA_SELECT, values 70 and 80, texts at
    // 48 and 56), command 22's one fixed row at 64, the relocated word at 92.
    const uint32_t anWords[] = {2, DATA_SELECT, 111, 222, 40, 48, 0, 44, 56, 0, 70, 80};
    CSArray<uint8_t>& data = unit.GetDataBlock();
    data.SetSize(96);
    std::memcpy(data.GetData(), anWords, sizeof(anWords));
    std::memcpy(data.GetData() + 48, "tEasy", 6);
    std::memcpy(data.GetData() + 56, "tHard", 6);
    const uint32_t anFixed[] = {0, 0, 0, 0, 40, 56, 0};
    std::memcpy(data.GetData() + 64, anFixed, sizeof(anFixed));
    std::memcpy(data.GetData() + 92, &DATA_WORD, 4);
    unit.GetCommands()[3].m_nParamTable = 0;
    unit.GetCommands()[22].m_nParamTable = 64;
}

constexpr SGuid GUID_TEST = {0x7e57c0de, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// A mounted data folder holding the test unit under GUID_TEST as "Scripts\Test.zco".
class CScriptUnitTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        Natives();
        std::filesystem::create_directories(m_dir.Path() / "data/Scripts");
        CZCAsmGen unit;
        BuildTestUnit(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Test.zco").c_str(), unit, GUID_TEST, 0));
        Mount(Vfs("data"), "wd;zco");
        Log() = SNativeLog();
    }

    // A command of a forwarding unit: it passes its nArgs arguments on to native nNative.
    struct SForwardedCommand {
        int nCommand, nNative, nArgs;
    };
    // Writes a unit of nCommands commands to the data folder (host path under it) whose listed commands
    // forward their arguments to natives, as a rules script a test answers through its natives.
    bool WriteForwardingUnit(const char* szRelative, int nCommands, std::initializer_list<SForwardedCommand> commands,
                             const SGuid& guid)
    {
        CZCAsmGen unit;
        unit.SetInstanceSize(8);
        unit.GetCommands().SetSize(nCommands);
        CUnitAsm a(unit);
        for (const SForwardedCommand& command : commands) {
            a.Command(command.nCommand);
            a.PushArgs(command.nArgs);
            a.CallNative(command.nNative);
            a.Ret(4 * command.nArgs);
        }
        return WriteZcoUnit(Host(std::string("data/") + szRelative).c_str(), unit, guid, 0);
    }
};

// Units written in C, compiled for IA-32 and converted as the demo data's are.
class CCUnitTest : public CScriptUnitTest {
protected:
    // Compiles C source for IA-32; false when the compiler is missing or fails.
    bool Compile(const std::string& strSource, const std::string& strObject)
    {
        std::ofstream(Host("unit.c")) << strSource;
        return CompileCUnit(Host("unit.c").c_str(), Host(strObject).c_str(), Host(".").c_str());
    }
};
}  // namespace zctest
