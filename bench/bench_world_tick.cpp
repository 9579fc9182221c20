// A full world turn of a game against the 33 ms tick budget (30 ticks per second): a level of 1,000
// objects, the players' queues, the clock, the weather, the campaign script's step and timers and 100
// global script objects.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "tools/zco/ZcoConverter.h"

#include "BenchCUnit.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int LEVEL_OBJECTS = 1000;
// At 256 units to a square, object coordinates run from 0 to 16383.
constexpr int LEVEL_SIDE = 64; // squares: 16 x 16 object cells
constexpr int SCRIPT_INSTANCES = 100;
// Both script files are converted from the same object file, so the GUID, different in its first
// field, is what tells the two units apart.
constexpr SGuid GUID_CAMPAIGN = {0xbe05f002, 1, 1, {1}};
constexpr SGuid GUID_WORKER = {0xbe05f003, 1, 1, {1}};

// The campaign and the worker count their steps and add up a little arithmetic, as a script's state
// function of a quiet turn does.
const char* UNIT_SOURCE =
    "#include \"ScriptApi.h\"\n"
    "struct Data { int state; int flags; int ticks; int sum; };\n"
    "const int zc_instance_size = sizeof(struct Data);\n"
    "int ZC_STDCALL zc_command_0(struct Data* d) { d->ticks = 0; d->sum = 0; return 0; }\n"
    "int ZC_STDCALL zc_state_0(struct Data* d) {\n"
    "    ++d->ticks;\n    for (int i = 0; i < 8; ++i)\n        d->sum += d->ticks * i;\n    return 0; }\n";

// A data folder with a campaign file and one level of LEVEL_OBJECTS objects, mounted, with the demo's
// object templates loaded.
struct SGameFixture {
    // A writable array, because mkdtemp puts the real folder name in place of the X characters.
    char m_szFolder[32] = "/tmp/qm-bench-tick-XXXXXX";
    // Stays false if the folder, the compilation or either conversion fails; BM_WorldTurn checks
    // it before it starts the campaign.
    bool m_bUnitsReady = false;

    SGameFixture()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        if (!mkdtemp(m_szFolder))
            return;
        const std::filesystem::path folder(m_szFolder);
        std::filesystem::create_directories(folder / "Scripts");
        std::filesystem::create_directories(folder / "Levels");
        // The order matters: both conversions read the unit.o that the compilation leaves in the
        // folder, and the first failure stops the chain.
        m_bUnitsReady = CompileBenchCUnit(folder, UNIT_SOURCE) &&
                        ConvertObjectFileToZco((folder / "unit.o").string().c_str(),
                                               (folder / "Scripts" / "Campaign.zco").string().c_str(), GUID_CAMPAIGN,
                                               3) &&
                        ConvertObjectFileToZco((folder / "unit.o").string().c_str(),
                                               (folder / "Scripts" / "Worker.zco").string().c_str(), GUID_WORKER, 4);
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE);
        for (int i = 0; i < LEVEL_OBJECTS; ++i) {
            // Same scattering idea as a hash: object 1 is a Signpost at x = 14769, y = 9079. Even
            // indices become Herbs, so there are 500 of each.
            const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
            SStoreableLine line;
            line.m_strName = i % 2 ? "Signpost" : "Herb";
            line.m_nX = static_cast<int32_t>(n % (LEVEL_SIDE * 256));
            line.m_nY = static_cast<int32_t>((n >> 12) % (LEVEL_SIDE * 256));
            line.m_nZ = 4096;
            level.Object(line);
        }
        level.WriteFile((folder / "Levels" / "Bench.lnd").string().c_str());
        std::string strVfs(m_szFolder);
        // The file manager is given backslash paths, like the script and level names below. The
        // conversion works on a copy, since m_szFolder is still needed with forward slashes for
        // the final removal.
        std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
        CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "lnd;zco");
    }

    ~SGameFixture()
    {
        // Tears down in reverse: the game ends while its files and parameters are still available,
        // and the folder goes last.
        EndCurrentGame(0, 0, 0);
        CFileManager::Unmount();
        FreeParameters();
        std::filesystem::remove_all(m_szFolder);
    }
};

void BM_WorldTurn(benchmark::State& state)
{
    // A local, not a static: each time the library calls this function, for instance while it
    // settles the iteration count, a new folder and game are made. All of that happens before the
    // timed loop.
    SGameFixture fixture;
    if (!fixture.m_bUnitsReady || !StartCampaign("Scripts\\Campaign.zco", 0, 0, "")) {
        state.SkipWithError("the campaign did not start");
        return;
    }
    // The level is opened after the campaign has started, so it belongs to the running game. A
    // null result is dealt with below, together with the script count.
    CWorld* pLevel = OpenGameLevel("Levels\\Bench.lnd", 0);
    if (pLevel)
        pLevel->LoadFullLevel(false);
    int nRunning = 0;
    for (int i = 0; i < SCRIPT_INSTANCES; ++i)
        nRunning += GetScriptSession().CreateGlobalScriptObject("Scripts\\Worker.zco")->GetInstance() ? 1 : 0;
    // A script object without an instance would have no state function to run and would make the
    // turn look cheaper, so all 100 must be there.
    if (!pLevel || nRunning != SCRIPT_INSTANCES) {
        state.SkipWithError("the level or the global script objects were not made");
        return;
    }
    state.counters["objects"] = pLevel->CountObjects();
    // The game is not reset between iterations: each turn continues from the state the previous
    // one left.
    for (auto _ : state)
        WorldUpdate();
}
BENCHMARK(BM_WorldTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The budget's name includes the suffixes Google Benchmark appends for a fixed iteration count
    // and manual timing; the row has to spell out the full name.
    return RunBenchmarksWithRatios(argc, argv, "The world turn against the 33 ms tick budget",
                                   {{"world turn (1,000 objects, campaign, 100 global scripts)", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_WorldTurn"}});
}
