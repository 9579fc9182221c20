// Calls into compiled scripts, which run in the IA-32 emulator, against the same work done by direct
// host calls: host -> script -> k natives -> host round trips, one tick of 2,000 instances of which 90 %
// are waiting, loading and binding a 256 KiB unit, and calls nested three deep (script -> native ->
// script ...). Targets: one native call from script code under 0.25 us; a 2,000-instance tick under 1 ms;
// a tick of 20,000 instances whose running tenth store into their data and stack under 3 ms.
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "tools/lib/ZcoUnitWriter.h"

#include "BenchRatio.h"
#include "BenchScriptFolder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
using SOperand = CAsmGen::SOperand;
constexpr int NATIVES_PER_CALL = 16;
// Natives of one long call: enough that the cost of entering the script drops out.
constexpr int NATIVES_PER_LONG_CALL = 256;
constexpr double NATIVE_CALL_GOAL_SECONDS = 0.25e-6;
constexpr int INSTANCES = 2000;
constexpr int MANY_INSTANCES = 20000;
constexpr double MANY_INSTANCES_TICK_GOAL_SECONDS = 0.003;
constexpr int LARGE_UNIT_BYTES = 256 * 1024;
constexpr SGuid GUID_CALLS = {0xbe0c0001, 1, 1, {1}};
constexpr SGuid GUID_LARGE = {0xbe0c0002, 1, 1, {2}};
constexpr SGuid GUID_STORES = {0xbe0c0003, 1, 1, {3}};

int NativeAdd(int a, int b) { return a + b; }
SScriptInstance* s_pNestInstance = nullptr;
// Calls event 0 of the instance with depth - 1: script -> native -> script, three deep.
int NativeNest(uint8_t* /*pData*/, int nDepth)
{
    return nDepth > 0 ? CallScriptEvent(0, s_pNestInstance, {static_cast<uint32_t>(nDepth - 1)}) + 1 : 0;
}
int s_nAdd = -1, s_nNest = -1;

void Emit(CZCAsmGen& unit, int nGroup, SOperand a, SOperand b) { unit.Encode(AsmId(nGroup, 0), a, b); }
void Emit(CZCAsmGen& unit, int nGroup, SOperand a) { unit.Encode(AsmId(nGroup, 0), a); }
void EmitCallNative(CZCAsmGen& unit, int nNative)
{
    unit.EmitByte(0xe8);
    unit.GetFunctions().Add({static_cast<uint32_t>(unit.GetCode().GetSize()), static_cast<uint32_t>(nNative)});
    unit.EmitImm32(SOperand::Imm32(0));
}

// nNatives calls of native add(1, i), then a return.
void EmitNativeCalls(CZCAsmGen& unit, int nNatives)
{
    for (int i = 0; i < nNatives; ++i) {
        Emit(unit, ASM_PUSH, SOperand::Imm(i));
        Emit(unit, ASM_PUSH, SOperand::Imm(1));
        EmitCallNative(unit, s_nAdd);
    }
    Emit(unit, ASM_RET, SOperand::Imm(4));
}

// command 3: NATIVES_PER_CALL native calls; command 4: NATIVES_PER_LONG_CALL native calls; state 0: returns
// 0; event 0 (depth): native nest(depth).
void BuildCallsUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(16);
    unit.GetCommands().SetSize(5);
    unit.EmitByte(0xcc);
    unit.GetCommands()[3].m_nEntry = static_cast<uint32_t>(unit.GetCode().GetSize());
    EmitNativeCalls(unit, NATIVES_PER_CALL);
    unit.GetCommands()[4].m_nEntry = static_cast<uint32_t>(unit.GetCode().GetSize());
    EmitNativeCalls(unit, NATIVES_PER_LONG_CALL);
    unit.GetStates().Add({static_cast<uint32_t>(unit.GetCode().GetSize())});
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Imm(0));
    Emit(unit, ASM_RET, SOperand::Imm(4));
    unit.GetEvents().Add({static_cast<uint32_t>(unit.GetCode().GetSize())});
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Mem(4, REG_ESP, 8));
    Emit(unit, ASM_PUSH, SOperand::Reg(REG_EAX));
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Mem(4, REG_ESP, 8));
    Emit(unit, ASM_PUSH, SOperand::Reg(REG_EAX));
    EmitCallNative(unit, s_nNest);
    Emit(unit, ASM_RET, SOperand::Imm(8));
}

// state 0: counts its runs in its second data word (the first holds the state), copies the count into the
// last two and through the stack, and returns 0.
void BuildStoresUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(16);
    unit.EmitByte(0xcc);
    unit.GetStates().Add({static_cast<uint32_t>(unit.GetCode().GetSize())});
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Mem(4, REG_ESP, 4));
    Emit(unit, ASM_INCDEC, SOperand::Mem(4, REG_EAX, 4));
    Emit(unit, ASM_MOV, SOperand::Reg(REG_ECX), SOperand::Mem(4, REG_EAX, 4));
    for (int nWord = 2; nWord < 4; ++nWord)
        Emit(unit, ASM_MOV, SOperand::Mem(4, REG_EAX, 4 * nWord), SOperand::Reg(REG_ECX));
    Emit(unit, ASM_PUSH, SOperand::Reg(REG_ECX));
    Emit(unit, ASM_POP, SOperand::Reg(REG_ECX));
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Imm(0));
    Emit(unit, ASM_RET, SOperand::Imm(4));
}

// 256 KiB of code with a native call site every 64 bytes and a data reference every 64 bytes.
void BuildLargeUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(16);
    unit.GetDataBlock().SetSize(4096);
    unit.GetCode().SetSize(LARGE_UNIT_BYTES);
    std::memset(unit.GetCode().GetData(), 0x90, LARGE_UNIT_BYTES);
    for (uint32_t nAt = 0; nAt + 64 <= LARGE_UNIT_BYTES; nAt += 64) {
        unit.GetCode().GetData()[nAt] = 0xe8;
        unit.GetFunctions().Add({nAt + 1, static_cast<uint32_t>(s_nAdd)});
        unit.GetRelocations().Add(nAt + 8);
    }
    unit.GetCommands().SetSize(1);
    unit.GetCommands()[0].m_nEntry = LARGE_UNIT_BYTES - 1;
    unit.GetCode().GetData()[LARGE_UNIT_BYTES - 1] = 0xc3;
}

// A mounted temporary data folder with both units.
class CBenchData {
public:
    CBenchData()
    {
        s_nAdd = AppendNative(NativeCallback<&NativeAdd>(), 2);
        s_nNest = AppendNative(NativeCallback<&NativeNest>(), 2);
        CZCAsmGen calls, large, stores;
        BuildCallsUnit(calls);
        BuildLargeUnit(large);
        BuildStoresUnit(stores);
        WriteZcoUnit(m_folder.Path("data/Scripts/Calls.zco").c_str(), calls, GUID_CALLS, 0);
        WriteZcoUnit(m_folder.Path("data/Scripts/Large.zco").c_str(), large, GUID_LARGE, 0);
        WriteZcoUnit(m_folder.Path("data/Scripts/Stores.zco").c_str(), stores, GUID_STORES, 0);
        m_folder.Mount();
    }

private:
    CBenchScriptFolder m_folder{"scripts"};
};

CBenchData& Data()
{
    static CBenchData s_data;
    return s_data;
}

int (*volatile s_pfnAdd)(int, int) = &NativeAdd;
int DirectCommand()
{
    int nSum = 0;
    for (int i = 0; i < NATIVES_PER_CALL; ++i)
        nSum += s_pfnAdd(1, i);
    return nSum;
}
int (*volatile s_pfnCommand)() = &DirectCommand;

void BM_DirectNativeCalls(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_pfnCommand());
    state.SetItemsProcessed(state.iterations() * NATIVES_PER_CALL);
}

// Calls command nCommand of the calls unit, which makes nNatives native calls.
void RunNativeCalls(benchmark::State& state, int nCommand, int nNatives)
{
    Data();
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_CALLS);
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScriptCallback(nCommand, pInstance));
    state.SetItemsProcessed(state.iterations() * nNatives);
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

void BM_ScriptNativeCalls(benchmark::State& state) { RunNativeCalls(state, 3, NATIVES_PER_CALL); }
void BM_ScriptLongNativeCall(benchmark::State& state) { RunNativeCalls(state, 4, NATIVES_PER_LONG_CALL); }

void BM_LongNativeCallGoal(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(NATIVES_PER_LONG_CALL * NATIVE_CALL_GOAL_SECONDS);
}

int DirectState(int* pData) { return pData[0]; }
int (*volatile s_pfnState)(int*) = &DirectState;

void BM_DirectTick2000(benchmark::State& state)
{
    std::vector<int> arrWaits(INSTANCES);
    std::vector<int> arrData(4 * INSTANCES);
    for (auto _ : state) {
        for (int i = 0; i < INSTANCES; ++i) {
            if (i % 10 != 0) {
                arrWaits[i] = 1000;
                benchmark::DoNotOptimize(--arrWaits[i]);
            } else {
                arrWaits[i] = s_pfnState(&arrData[4 * i]);
            }
        }
    }
}

// One tick of nInstances instances of unit guid: nine in ten wait; the tenth runs its state function.
void RunScriptTicks(benchmark::State& state, const SGuid& guid, int nInstances)
{
    Data();
    std::vector<SScriptInstance*> arrInstances;
    for (int i = 0; i < nInstances; ++i)
        arrInstances.push_back(CreateScriptInstance(nullptr, guid));
    for (auto _ : state) {
        for (int i = 0; i < nInstances; ++i) {
            if (i % 10 != 0)
                arrInstances[i]->m_nWait = 1000;
            benchmark::DoNotOptimize(ScriptInstance::Tick(arrInstances[i]));
        }
    }
    for (SScriptInstance* pInstance : arrInstances) {
        ScriptInstance::Destroy(pInstance);
        ScriptInstance::Free(pInstance);
    }
}

void BM_ScriptTick2000(benchmark::State& state) { RunScriptTicks(state, GUID_CALLS, INSTANCES); }
void BM_ScriptTick20000Stores(benchmark::State& state) { RunScriptTicks(state, GUID_STORES, MANY_INSTANCES); }

void BM_Tick20000Goal(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(MANY_INSTANCES_TICK_GOAL_SECONDS);
}

// What binding must at least do: copy the image once and touch every site.
void BM_CopyLargeImage(benchmark::State& state)
{
    std::vector<uint8_t> arrSource(LARGE_UNIT_BYTES, 0x90), arrWorking(LARGE_UNIT_BYTES), arrUnbound(LARGE_UNIT_BYTES);
    for (auto _ : state) {
        std::memcpy(arrWorking.data(), arrSource.data(), LARGE_UNIT_BYTES);
        std::memcpy(arrUnbound.data(), arrSource.data(), LARGE_UNIT_BYTES);
        for (int nAt = 0; nAt + 64 <= LARGE_UNIT_BYTES; nAt += 64)
            arrWorking[nAt + 1] += 1;
        benchmark::DoNotOptimize(arrWorking.data());
    }
}

void BM_LoadAndBindLargeUnit(benchmark::State& state)
{
    Data();
    for (auto _ : state) {
        CZarnoCVM* pUnit = GetOrLoadScriptUnit(GUID_LARGE);
        benchmark::DoNotOptimize(pUnit);
        if (pUnit)
            pUnit->Release();
    }
}

int DirectNest(int nDepth);
int (*volatile s_pfnNest)(int) = &DirectNest;
int DirectNest(int nDepth) { return nDepth > 0 ? s_pfnNest(nDepth - 1) + 1 : 0; }

void BM_DirectNested3(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_pfnNest(3));
}

void BM_ScriptNested3(benchmark::State& state)
{
    Data();
    s_pNestInstance = CreateScriptInstance(nullptr, GUID_CALLS);
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScriptEvent(0, s_pNestInstance, {3}));
    ScriptInstance::Destroy(s_pNestInstance);
    ScriptInstance::Free(s_pNestInstance);
}
}  // namespace

BENCHMARK(BM_DirectNativeCalls);
BENCHMARK(BM_ScriptNativeCalls);
BENCHMARK(BM_LongNativeCallGoal)->UseManualTime();
BENCHMARK(BM_ScriptLongNativeCall);
BENCHMARK(BM_DirectTick2000);
BENCHMARK(BM_ScriptTick2000);
BENCHMARK(BM_Tick20000Goal)->UseManualTime();
BENCHMARK(BM_ScriptTick20000Stores);
BENCHMARK(BM_CopyLargeImage);
BENCHMARK(BM_LoadAndBindLargeUnit);
BENCHMARK(BM_DirectNested3);
BENCHMARK(BM_ScriptNested3);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Script calls against direct host calls",
                                   {{"16 natives from a script call", "BM_DirectNativeCalls", "BM_ScriptNativeCalls"},
                                    {"native call: 0.25 us goal / call", "BM_LongNativeCallGoal/manual_time",
                                     "BM_ScriptLongNativeCall"},
                                    {"tick of 2,000 instances, 90% waiting", "BM_DirectTick2000", "BM_ScriptTick2000"},
                                    {"20,000 instances with stores: 3 ms goal / tick", "BM_Tick20000Goal/manual_time",
                                     "BM_ScriptTick20000Stores"},
                                    {"load and bind a 256 KiB unit", "BM_CopyLargeImage", "BM_LoadAndBindLargeUnit"},
                                    {"calls nested three deep", "BM_DirectNested3", "BM_ScriptNested3"}});
}
