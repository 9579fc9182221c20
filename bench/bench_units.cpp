// Units against the 33 ms tick budget: orders issued to and executed by 1,000 units with scripts, and a
// turn of 2,000 units (orders, script state, actions, movement) in a level.
#include "BenchCUnit.h"
#include "BenchRatio.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "tools/zco/ZcoConverter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both benchmarks build the same fixture, differing only in the number of units: it reads the
// templates, compiles and converts the script, mounts its folder, loads a level and scatters the
// units over it. m_bReady carries the outcome of these steps, and a benchmark that finds it false
// reports an error and times nothing. The setup runs before the timed loop and the teardown after
// it, so only orders or turns are measured.
constexpr int LEVEL_SIDE = 64;
constexpr SGuid GUID_UNIT = {0xbe05f010, 1, 1, {1}};

// A unit script whose move order takes a step of arithmetic and keeps the order running, and whose state
// function counts its turns.
const char* UNIT_SOURCE =
    "#include \"ScriptApi.h\"\n"
    "struct Data { int state; int flags; int ticks; int sum; };\n"
    "const int zc_instance_size = sizeof(struct Data);\n"
    "int ZC_STDCALL zc_command_0(struct Data* d) { d->ticks = 0; d->sum = 0; return 0; }\n"
    "int ZC_STDCALL zc_command_6(struct Data* d, int x, int y, int z) { d->sum += x + y + z; return 1; }\n"
    "int ZC_STDCALL zc_state_0(struct Data* d) { ++d->ticks; return 0; }\n";

// A mounted folder with the unit script as every unit's class script, the demo's templates and a level.
struct SUnitsFixture {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char m_szFolder[32] = "/tmp/qm-bench-units-XXXXXX";
    bool m_bReady = false;
    CWorld m_level;
    // Holds only units that have been placed in the level, so the destructor can take each one out
    // again without a check.
    std::vector<CUnit*> m_arrUnits;

    // The order matters: units are created from the templates, and each must have its script as
    // soon as it is created, so the templates, the compiled script and the mount all come before
    // the loop.
    explicit SUnitsFixture(int nUnits)
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        if (!mkdtemp(m_szFolder))
            return;
        const std::filesystem::path folder(m_szFolder);
        std::filesystem::create_directories(folder / "Scripts" / "Units");
        // The conversion reads the unit.o left by the compiler, so it runs only if compiling
        // succeeded.
        m_bReady = CompileBenchCUnit(folder, UNIT_SOURCE) &&
                   ConvertObjectFileToZco((folder / "unit.o").string().c_str(),
                                          (folder / "Scripts" / "Units" / "Unit.zco").string().c_str(), GUID_UNIT, 0);
        std::string strVfs(m_szFolder);
        std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
        CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "zco");
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE, 2000);
        std::vector<uint8_t> arrBytes;
        // Starting with m_bReady keeps an earlier failure: a level that loads well cannot turn it
        // back to true.
        m_bReady = m_bReady && level.WriteContent(arrBytes) &&
                   ReadFromBytes(arrBytes, [](CSArchive& archive, void* p) {
                       return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1;
                   }, &m_level);
        const uint8_t anDir[3] = {0, 0, 0};
        for (int i = 0; m_bReady && i < nUnits; ++i) {
            auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Knight")));
            // The cast gives null for an object that is not a CUnit. A unit without a script also
            // ends the setup, since its orders and turns would skip the script work being
            // measured.
            if (!pUnit || !pUnit->GetScript()) {
                m_bReady = false;
                break;
            }
            // Scatters the units the same way in every run. The product wraps at 32 bits, and both
            // coordinates fall in 0 to 16383 (64 * 256 - 1). Unit 0 lands at (0, 0) and unit 1,
            // with n = 2654435761, at (14769, 9079). The multiplier is odd, so the first 16,384
            // units all get different x values.
            const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
            pUnit->PlaceInLevel(&m_level, {static_cast<int32_t>(n % (LEVEL_SIDE * 256)),
                                           static_cast<int32_t>((n >> 12) % (LEVEL_SIDE * 256)), 0},
                                anDir, 0, 0, 0);
            m_arrUnits.push_back(pUnit);
        }
    }

    ~SUnitsFixture()
    {
        // Units leave the level and are released before its data is unloaded, so none remains in a
        // level that has been emptied.
        for (CUnit* pUnit : m_arrUnits) {
            pUnit->RemoveFromLevel(1);
            pUnit->Release();
        }
        m_level.UnloadLevelData();
        CFileManager::Unmount();
        FreeParameters();
        std::filesystem::remove_all(m_szFolder);
    }
};

void BM_IssueAndExecuteOrders(benchmark::State& state)
{
    SUnitsFixture fixture(1000);
    if (!fixture.m_bReady) {
        state.SkipWithError("the units were not made");
        return;
    }
    int32_t nStep = 0;
    for (auto _ : state) {
        // A new place in each iteration, so a unit never gets the same order twice in a row.
        ++nStep;
        for (CUnit* pUnit : fixture.m_arrUnits) {
            // Each unit gets its own command object, and creating it is part of the measured time.
            CRef<CCommand> pOrder(new CCommand(6));
            pOrder->SetPlace(nStep, nStep, 0);
            pUnit->IssueCommand(pOrder.Get(), 0, 1, 0);
        }
    }
    state.counters["units"] = static_cast<double>(fixture.m_arrUnits.size());
}
BENCHMARK(BM_IssueAndExecuteOrders)->Unit(benchmark::kMillisecond);

// All units head for one point, 64 * 128 = 8192 on both axes, the middle of the range they are
// scattered over.
void BM_UnitsTurn(benchmark::State& state)
{
    SUnitsFixture fixture(2000);
    if (!fixture.m_bReady) {
        state.SkipWithError("the units were not made");
        return;
    }
    // Every unit walks: its move action runs through the movement controller each turn.
    for (CUnit* pUnit : fixture.m_arrUnits)
        pUnit->SetPendingActionEx(ACTION_MOVE_TO, LEVEL_SIDE * 128, LEVEL_SIDE * 128, 0, -1);
    for (auto _ : state) {
        for (CUnit* pUnit : fixture.m_arrUnits)
            pUnit->UpdateTurn();
    }
    state.counters["units"] = static_cast<double>(fixture.m_arrUnits.size());
}
BENCHMARK(BM_UnitsTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the registered ones, including the suffixes the library adds for fixed
    // iterations and manual time. The ratio is budget over measured time, so a turn of 11 ms gives
    // 3 and a value below 1 means the tick is overrun.
    return RunBenchmarksWithRatios(argc, argv, "Units against the 33 ms tick budget",
                                   {{"1,000 orders issued and executed", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_IssueAndExecuteOrders"},
                                    {"a turn of 2,000 units with scripts", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_UnitsTurn"}});
}
