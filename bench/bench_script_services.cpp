// The script runtime's services against the same work done directly in the host: one tick of 500
// script host objects whose scripts run a state function and count three timers each, and the IntArray
// natives (append, sorted search, sort) against std::vector.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/ZcoUnitWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using SOperand = CAsmGen::SOperand;
constexpr int HOST_OBJECTS = 500;
constexpr int ARRAY_ELEMENTS = 1000;
// One period per timer. A countdown starts at zero, so in the direct version every timer fires on
// the first tick; period 5 then fires on ticks 6, 11 and so on. Thirty ticks give 30 + 6 + 1 = 37
// event calls per object.
constexpr int TIMER_PERIODS[] = {1, 5, 30};
constexpr SGuid GUID_HOST = {0xbe05e001, 1, 1, {1}};

void Emit(CZCAsmGen& unit, int nGroup, SOperand a, SOperand b) { unit.Encode(AsmId(nGroup, 0), a, b); }
void Emit(CZCAsmGen& unit, int nGroup, SOperand a) { unit.Encode(AsmId(nGroup, 0), a); }

// A global script: state 0 counts a word and asks for no wait; events 0 to 2 count another word.
void BuildHostUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(16);
    unit.GetCommands().SetSize(5);
    // This byte takes up offset 0, so state 0 starts at offset 1 and no function in the unit has
    // the offset 0.
    unit.EmitByte(0xcc);
    unit.GetStates().Add({static_cast<uint32_t>(unit.GetCode().GetSize())});
    // On entry ESP points at the return address, so the word at ESP + 4 is the first argument, the
    // address of the instance's data.
    Emit(unit, ASM_MOV, SOperand::Reg(REG_ECX), SOperand::Mem(4, REG_ESP, 4));
    // Byte offset 8 is the third data word, the one DirectState counts in as pData[2]. The 16
    // bytes set as the instance size hold four words.
    Emit(unit, ASM_ALU, SOperand::Mem(4, REG_ECX, 8), SOperand::Imm(1));
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Imm(0));
    // The callee pops its one 4-byte argument. The count must match what the caller pushed, or ESP
    // would be off after the return.
    Emit(unit, ASM_RET, SOperand::Imm(4));
    // Taken before the event's code is emitted, because the code size at this moment is the offset
    // at which that code will start.
    const uint32_t nEvent = static_cast<uint32_t>(unit.GetCode().GetSize());
    Emit(unit, ASM_MOV, SOperand::Reg(REG_ECX), SOperand::Mem(4, REG_ESP, 4));
    Emit(unit, ASM_ALU, SOperand::Mem(4, REG_ECX, 12), SOperand::Imm(1));
    Emit(unit, ASM_MOV, SOperand::Reg(REG_EAX), SOperand::Imm(0));
    Emit(unit, ASM_RET, SOperand::Imm(4));
    // All three events share one entry offset, so whichever is called counts in the fourth data
    // word, just as DirectEvent does with pData[3].
    for (int i = 0; i < 3; ++i)
        unit.GetEvents().Add({nEvent});
}

// Owns the temporary folder and the mount for the whole run. The script benchmark reaches its unit
// only through this object, so it has to exist before the first LoadScript.
class CBenchData {
public:
    CBenchData()
    {
        // A writable array, since mkdtemp replaces the trailing X characters in place with the
        // name it picked.
        char szTemplate[] = "/tmp/qm-bench-services-XXXXXX";
        m_strRoot = mkdtemp(szTemplate);
        std::filesystem::create_directories(m_strRoot + "/data/Scripts");
        CZCAsmGen unit;
        BuildHostUnit(unit);
        // The data subfolder becomes the mounted root, which is why the benchmark later asks for
        // this file as Scripts\Host.zco, without the data part.
        WriteZcoUnit((m_strRoot + "/data/Scripts/Host.zco").c_str(), unit, GUID_HOST, SCRIPT_KIND_GLOBAL);
        GetRegistryStore().Open("", "");
        CFileManager::Mount(ToVfs(m_strRoot + "/data").c_str(), ToVfs(m_strRoot + "/user").c_str(), "zco");
    }
    ~CBenchData()
    {
        // The mount goes first, so the file manager no longer refers to the folder when it is
        // deleted.
        CFileManager::Unmount();
        std::filesystem::remove_all(m_strRoot);
    }

private:
    // Turns a host path into the backslash form handed to Mount: /tmp/a/data becomes \tmp\a\data.
    // The argument is a copy, so the caller's string keeps its slashes.
    static std::string ToVfs(std::string strPath)
    {
        std::replace(strPath.begin(), strPath.end(), '/', '\\');
        return strPath;
    }
    std::string m_strRoot;
};

CBenchData& Data()
{
    // Built by the first call and destroyed at program exit, which is when the folder is removed.
    // Benchmarks that never call Data() do not depend on it.
    static CBenchData s_data;
    return s_data;
}

// ---- a campaign tick of 500 host objects ----

struct SDirectObject {
    // Four words, like the 16-byte instance data of the script unit, so both sides count in the
    // same places.
    int anData[4] = {};
    int anPeriods[3] = {};
    int anCountdowns[3] = {};
};
// The comma operator counts first and then yields 0, the same result the script's state function
// returns.
int DirectState(int* pData) { return ++pData[2], 0; }
int DirectEvent(int* pData) { return ++pData[3], 0; }
// The pointer is volatile, so it is read again for every call and the compiler can't inline the
// function behind it. Without that the reference loop could shrink to a few additions.
int (*volatile s_pfnState)(int*) = &DirectState;
int (*volatile s_pfnEvent)(int*) = &DirectEvent;

void BM_DirectHostObjectTick(benchmark::State& state)
{
    std::vector<SDirectObject> arrObjects(HOST_OBJECTS);
    for (SDirectObject& object : arrObjects)
        std::copy(std::begin(TIMER_PERIODS), std::end(TIMER_PERIODS), object.anPeriods);
    for (auto _ : state) {
        for (SDirectObject& object : arrObjects) {
            s_pfnState(object.anData);
            for (int i = 0; i < 3; ++i) {
                // With period 5 the countdown goes 0 to -1 and fires, is set to 5, then runs 4, 3,
                // 2, 1, 0 and fires again five ticks later.
                if (--object.anCountdowns[i] <= 0) {
                    s_pfnEvent(object.anData);
                    object.anCountdowns[i] = object.anPeriods[i];
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * HOST_OBJECTS);
}

// GCC 12 takes the objects' release at the end, inlined here, for a delete of a base's own storage
// (-Wfree-nonheap-object); the reference count releases them, never a plain delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
void BM_ScriptHostObjectTick(benchmark::State& state)
{
    Data();
    std::vector<CGlobalScriptObject*> arrObjects;
    for (int n = 0; n < HOST_OBJECTS; ++n) {
        auto* pObject = new CGlobalScriptObject();
        pObject->LoadScript("Scripts\\Host.zco");
        // Timer indexes 0 to 2 match the three events of the unit. Scripts and timers are set up
        // before the timed loop, so only Update is measured.
        for (int i = 0; i < 3; ++i)
            pObject->SetTimer(i, TIMER_PERIODS[i]);
        arrObjects.push_back(pObject);
    }
    for (auto _ : state) {
        for (CGlobalScriptObject* pObject : arrObjects)
            pObject->Update(true, true);
    }
    state.SetItemsProcessed(state.iterations() * HOST_OBJECTS);
    for (CGlobalScriptObject* pObject : arrObjects)
        pObject->Release();
}
#pragma GCC diagnostic pop

// ---- IntArray natives ----

uint32_t Call(const SNativeCallback* pRoutine, std::initializer_list<uint32_t> args)
{
    // Passes the argument words as one contiguous array. That array belongs to the caller's full
    // expression, so the pointer holds for the length of the call and must not be kept.
    return pRoutine->m_pfnInvoke(args.begin());
}

void BM_VectorAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<int32_t> arrValues;
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            arrValues.push_back(i);
        benchmark::DoNotOptimize(arrValues.data());
    }
}

void BM_IntArrayAppend(benchmark::State& state)
{
    // Looked up once ahead of the loop, so the search by name is not part of the measured cost.
    const SNativeCallback* pAdd = FindScriptRoutine("IntArray.Add");
    for (auto _ : state) {
        // Creating and deleting the array is timed along with the appends, as the vector's
        // construction and destruction are on the other side. Growth from empty therefore counts
        // in both.
        auto* pArray = new CScriptIntArray();
        const uint32_t nArray = ScriptArrayToWord(pArray);
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            Call(pAdd, {nArray, static_cast<uint32_t>(i)});
        delete pArray;
    }
}

void BM_VectorFindSorted(benchmark::State& state)
{
    // Holds 0, 2, 4 up to 1998, so every search for 2 * i succeeds and gives index i.
    std::vector<int32_t> arrValues(ARRAY_ELEMENTS);
    for (int i = 0; i < ARRAY_ELEMENTS; ++i)
        arrValues[i] = 2 * i;
    for (auto _ : state) {
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            benchmark::DoNotOptimize(std::lower_bound(arrValues.begin(), arrValues.end(), 2 * i) - arrValues.begin());
    }
}

void BM_IntArrayFindSorted(benchmark::State& state)
{
    const SNativeCallback* pFind = FindScriptRoutine("IntArray.FindSorted");
    auto* pArray = new CScriptIntArray();
    // Added in ascending order, which a sorted search needs. The values equal those of the vector
    // benchmark, so both sides look for the same keys.
    for (int i = 0; i < ARRAY_ELEMENTS; ++i)
        pArray->Add(2 * i);
    const uint32_t nArray = ScriptArrayToWord(pArray);
    for (auto _ : state) {
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            benchmark::DoNotOptimize(Call(pFind, {nArray, static_cast<uint32_t>(2 * i)}));
    }
    delete pArray;
}

// Reversed input: the script Sort is a selection sort (quadratic), as stored scripts' order relies on.
void BM_VectorSort(benchmark::State& state)
{
    for (auto _ : state) {
        // Refilled in every iteration, because sorting leaves ascending data behind and the next
        // round would no longer see reversed input. The fill from 1000 down to 1 is timed on both
        // sides.
        std::vector<int32_t> arrValues(ARRAY_ELEMENTS);
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            arrValues[i] = ARRAY_ELEMENTS - i;
        std::sort(arrValues.begin(), arrValues.end());
        benchmark::DoNotOptimize(arrValues.data());
    }
}

void BM_IntArraySort(benchmark::State& state)
{
    const SNativeCallback* pSort = FindScriptRoutine("IntArray.Sort");
    for (auto _ : state) {
        auto* pArray = new CScriptIntArray();
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            pArray->Add(ARRAY_ELEMENTS - i);
        Call(pSort, {ScriptArrayToWord(pArray), 1});
        delete pArray;
    }
}
}  // namespace

BENCHMARK(BM_DirectHostObjectTick);
BENCHMARK(BM_ScriptHostObjectTick);
BENCHMARK(BM_VectorAppend);
BENCHMARK(BM_IntArrayAppend);
BENCHMARK(BM_VectorFindSorted);
BENCHMARK(BM_IntArrayFindSorted);
BENCHMARK(BM_VectorSort);
BENCHMARK(BM_IntArraySort);

int main(int argc, char** argv)
{
    // Each row names the host reference first and the script side second. The names have to stay
    // equal to those registered above.
    return RunBenchmarksWithRatios(argc, argv, "Script runtime services against the same work in the host",
                                   {{"tick of 500 host objects with 3 timers", "BM_DirectHostObjectTick", "BM_ScriptHostObjectTick"},
                                    {"IntArray.Add x1000 vs vector push_back", "BM_VectorAppend", "BM_IntArrayAppend"},
                                    {"IntArray.FindSorted x1000 vs lower_bound", "BM_VectorFindSorted", "BM_IntArrayFindSorted"},
                                    {"IntArray.Sort of 1000 vs std::sort", "BM_VectorSort", "BM_IntArraySort"}});
}
