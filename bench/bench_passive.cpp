// A world turn of a level of 5,000 passive objects against a 1 ms budget: lamps that follow the day
// and torches that also loop an idle animation, spread over a 64 x 64 square level.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Writes a temporary data folder holding one generated level, mounts it, opens the level through
// the game's own loader and times whole world turns. The fixture does all the setup and teardown
// around the timed loop, and leaves its level pointer null when a step fails, which the benchmark
// checks before timing. The budget is a second benchmark that reports a constant time.
constexpr int PASSIVE_OBJECTS = 5000;
constexpr int LEVEL_SIDE = 64;
constexpr double TURN_BUDGET_SECONDS = 0.001;

// A data folder with one level of PASSIVE_OBJECTS lamps and torches, mounted, their templates loaded.
struct SPassiveLevel {
    // mkdtemp replaces the trailing X's in place, so this must be a writable array; afterwards it
    // holds the real folder name.
    char m_szFolder[40] = "/tmp/qm-bench-passive-XXXXXX";
    CWorld* m_pLevel = nullptr;

    SPassiveLevel()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        // Only Torch is defined here; the Lamp template that the level also names has to come from
        // the demo templates added before it.
        AddObjectTemplate(writer, writer.AddGroup(), "Torch", CLASS_ID_PASSIVE, "Lamp.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_IDLE_FIRST, 0}, {PASSIVE_WORD_IDLE_LAST, 7},
                           {PASSIVE_WORD_NIGHT_LIGHT, 100}});
        ReadParBytes(ParContent(writer));
        if (!mkdtemp(m_szFolder))
            return;
        const std::filesystem::path folder(m_szFolder);
        std::filesystem::create_directories(folder / "Levels");
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE);
        for (int i = 0; i < PASSIVE_OBJECTS; ++i) {
            // Multiplying by a large odd number, wrapping at 32 bits, scatters the objects the
            // same way on every run. Object 1 gets n = 2654435761, so x = 14769 and y = 9079,
            // which is square (57, 35) at 256 units a square.
            const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
            SStoreableLine line;
            line.m_strName = i % 2 ? "Torch" : "Lamp";
            line.m_nX = static_cast<int32_t>(n % (LEVEL_SIDE * 256));
            line.m_nY = static_cast<int32_t>((n >> 12) % (LEVEL_SIDE * 256));
            level.Object(line);
        }
        level.WriteFile((folder / "Levels" / "Passive.lnd").string().c_str());
        std::string strVfs(m_szFolder);
        // The mount and level paths use backslashes, so the folder name is converted in a copy;
        // m_szFolder keeps its slashes for the file system calls.
        std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
        CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "lnd");
        m_pLevel = OpenGameLevel("Levels\\Passive.lnd", 0);
        if (m_pLevel)
            m_pLevel->LoadFullLevel(false);
    }

    ~SPassiveLevel()
    {
        // The game ends first, while its files and templates still exist; the folder is deleted
        // last, once it is no longer mounted.
        EndCurrentGame(0, 0, 0);
        CFileManager::Unmount();
        FreeParameters();
        std::filesystem::remove_all(m_szFolder);
    }
};

void BM_PassiveLevelTurn(benchmark::State& state)
{
    SPassiveLevel level;
    // A level with fewer objects would make the turn look cheaper than it is, so it is reported as
    // an error.
    if (!level.m_pLevel || level.m_pLevel->CountObjects() < PASSIVE_OBJECTS) {
        state.SkipWithError("the level of passive objects was not made");
        return;
    }
    state.counters["objects"] = level.m_pLevel->CountObjects();
    int nUpdated = 0;
    for (auto _ : state)
        nUpdated = UpdateGameLevels();
    state.counters["updated"] = nUpdated;
}
BENCHMARK(BM_PassiveLevelTurn)->Unit(benchmark::kMillisecond);

void BM_PassiveTurnBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TURN_BUDGET_SECONDS);
}
// The reported time is constant, so one iteration is enough. Fixing the count adds "/iterations:1"
// to the benchmark's name, which main must repeat.
BENCHMARK(BM_PassiveTurnBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "A turn of 5,000 passive objects against its 1 ms budget",
                                   {{"5,000 lamps and torches", "BM_PassiveTurnBudget/iterations:1/manual_time",
                                     "BM_PassiveLevelTurn"}});
}
