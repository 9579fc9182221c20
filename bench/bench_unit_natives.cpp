// Script -> native round trips for the ten unit natives scripts call most (position, direction, distance,
// direction to another unit, life, class test, hit points, party test, weapon count), each called 16 times
// from compiled code on a unit in a level, against calling the same routines directly from the host with
// the same argument words. The ratio is the emulator's share of a native call.
#include "BenchRatio.h"
#include "BenchScriptFolder.h"

#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ZarnoC/ScriptApi.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "tools/lib/ZcoUnitWriter.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

namespace {
using SOperand = CAsmGen::SOperand;
constexpr int CALLS_PER_RUN = 16;
constexpr SGuid GUID_NATIVES = {0xbe0c0010, 1, 1, {1}};

// x, y, direction, distance to a unit, direction to a unit, alive, is a fighting unit, hit points, in
// party 1, weapon count.
const int UNIT_NATIVES[] = {1390, 1389, 1385, 1382, 1379, 1373, 1365, 1370, 1284, 1240};
constexpr int NATIVE_COUNT = static_cast<int>(std::size(UNIT_NATIVES));

uint32_t Word(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// A knight and a dummy in a level, and a unit whose command 3 + k calls native k CALLS_PER_RUN times on
// the knight (with the dummy, or party 1, as the second word where the native takes one).
class CNativesFixture {
public:
    CNativesFixture()
    {
        RegisterScriptApi();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        CLevelFileBuilder level(16, 16, 2000);
        std::vector<uint8_t> arrBytes;
        level.WriteContent(arrBytes);
        ReadFromBytes(
            arrBytes,
            [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
            &m_level);
        m_pKnight = Place("Knight", 1000, 1000);
        m_pDummy = Place("Dummy", 1500, 1200);
        CZCAsmGen unit;
        BuildUnit(unit);
        WriteZcoUnit(m_folder.Path("data/Scripts/Natives.zco").c_str(), unit, GUID_NATIVES, 0);
        m_folder.Mount();
        m_pInstance = CreateScriptInstance(nullptr, GUID_NATIVES);
    }

    // The argument words of native k.
    std::vector<uint32_t> Args(int k) const
    {
        std::vector<uint32_t> arrArgs = {Word(m_pKnight)};
        if (GetNative(UNIT_NATIVES[k])->m_nArgCount == 2)
            arrArgs.push_back(UNIT_NATIVES[k] == 1284 ? 1 : Word(m_pDummy));
        return arrArgs;
    }
    SScriptInstance* Instance() const { return m_pInstance; }

private:
    CUnit* Place(const char* szName, int32_t x, int32_t y)
    {
        auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
        const uint8_t anDir[3] = {0, 0, 0};
        if (pUnit)
            pUnit->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pUnit;
    }
    void BuildUnit(CZCAsmGen& unit) const
    {
        unit.SetInstanceSize(16);
        unit.GetCommands().SetSize(3 + NATIVE_COUNT);
        unit.EmitByte(0xcc);
        for (int k = 0; k < NATIVE_COUNT; ++k) {
            unit.GetCommands()[3 + k].m_nEntry = static_cast<uint32_t>(unit.GetCode().GetSize());
            const std::vector<uint32_t> arrArgs = Args(k);
            for (int i = 0; i < CALLS_PER_RUN; ++i) {
                for (auto it = arrArgs.rbegin(); it != arrArgs.rend(); ++it)
                    unit.Encode(AsmId(ASM_PUSH, 0), SOperand::Imm32(static_cast<int32_t>(*it)));
                unit.EmitByte(0xe8);
                unit.GetFunctions().Add(
                    {static_cast<uint32_t>(unit.GetCode().GetSize()), static_cast<uint32_t>(UNIT_NATIVES[k])});
                unit.EmitImm32(SOperand::Imm32(0));
            }
            unit.Encode(AsmId(ASM_RET, 0), SOperand::Imm(4));
        }
    }

    CBenchScriptFolder m_folder{"unit-natives"};
    CWorld m_level;
    CUnit* m_pKnight = nullptr;
    CUnit* m_pDummy = nullptr;
    SScriptInstance* m_pInstance = nullptr;
};

CNativesFixture& Fixture()
{
    static CNativesFixture s_fixture;
    return s_fixture;
}

void BM_DirectUnitNatives(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    const std::vector<uint32_t> arrArgs = Fixture().Args(k);
    const NativeInvokeFn pfnInvoke = GetNative(UNIT_NATIVES[k])->m_pfnInvoke;
    for (auto _ : state) {
        for (int i = 0; i < CALLS_PER_RUN; ++i)
            benchmark::DoNotOptimize(pfnInvoke(arrArgs.data()));
    }
    state.SetItemsProcessed(state.iterations() * CALLS_PER_RUN);
    state.SetLabel("native " + std::to_string(UNIT_NATIVES[k]));
}

void BM_ScriptUnitNatives(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    SScriptInstance* pInstance = Fixture().Instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScriptCallback(3 + k, pInstance));
    state.SetItemsProcessed(state.iterations() * CALLS_PER_RUN);
    state.SetLabel("native " + std::to_string(UNIT_NATIVES[k]));
}
}  // namespace

BENCHMARK(BM_DirectUnitNatives)->DenseRange(0, NATIVE_COUNT - 1);
BENCHMARK(BM_ScriptUnitNatives)->DenseRange(0, NATIVE_COUNT - 1);

int main(int argc, char** argv)
{
    std::vector<SRatio> arrRatios;
    for (int k = 0; k < NATIVE_COUNT; ++k) {
        const std::string strArg = "/" + std::to_string(k);
        arrRatios.push_back({"native " + std::to_string(UNIT_NATIVES[k]), "BM_DirectUnitNatives" + strArg,
                             "BM_ScriptUnitNatives" + strArg});
    }
    return RunBenchmarksWithRatios(argc, argv, "Unit natives called from scripts against direct routine calls",
                                   arrRatios);
}
