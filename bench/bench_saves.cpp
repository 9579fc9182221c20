// Saved games: writing and reading a save of a game whose four levels hold 10,000 objects (goal: under
// 200 ms each), against writing the same uncompressed game-state bytes through a plain memory stream.
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int LEVELS = 4;
constexpr int OBJECTS = 10000;
constexpr int LEVEL_SIDE = 128;
constexpr uint8_t NO_TURN[3] = {0, 0, 0};
constexpr const char* SAVE_NAME = "bench.QuellmoorSave";

// Scatters objects by a multiplicative hash, so each run gets the same layout without a random
// generator. The unsigned product wraps by definition, and both coordinates fall within 0 to
// 32,767. For i = 1, n is 2,654,435,761, giving x = 31,153 and, from the bits above the lowest
// eight, y = 14,201.
CSPoint3D PositionOf(int i)
{
    const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
    return {static_cast<int32_t>(n % (LEVEL_SIDE * 256)), static_cast<int32_t>((n >> 8) % (LEVEL_SIDE * 256)), 0};
}

// The file manager is given paths with backslashes, while std::filesystem yields forward slashes
// here.
std::string VfsPath(const std::filesystem::path& path)
{
    std::string strPath = path.string();
    for (char& c : strPath)
        c = c == '/' ? '\\' : c;
    return strPath;
}

// A mounted temporary data folder with four levels, and a game on them with 10,000 signposts.
struct SFixture {
    std::filesystem::path folder;
    // The game state as it is inside a save, uncompressed: what the reference writes.
    std::vector<uint8_t> arrStateBytes;

    SFixture()
    {
        char szTemplate[] = "/tmp/quellmoor-bench-XXXXXX";
        // mkdtemp fills in the X characters in place and returns the same array; the path member
        // copies it, so the local array may go out of scope.
        folder = mkdtemp(szTemplate);
        std::filesystem::create_directories(folder / "data" / "Levels");
        std::filesystem::create_directories(folder / "data" / "Scripts");
        std::ofstream(folder / "data" / "Scripts" / "Campaign.zco") << "unit";
        for (int i = 0; i < LEVELS; ++i)
            CLevelFileBuilder(LEVEL_SIDE, LEVEL_SIDE).WriteFile((folder / "data" / "Levels" / LevelName(i)).c_str());
        GetRegistryStore().Open("", "");
        CFileManager::Mount(VfsPath(folder / "data").c_str(), VfsPath(folder / "user").c_str(), "wd;lnd;zco;par");

        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        // The templates must be read before the lookup of "Signpost" below, which finds its id by
        // name among them.
        ReadParBytes(ParContent(writer));
        StartCampaign("Scripts\\Campaign.zco", 0, 0, "");
        for (int i = 0; i < LEVELS; ++i)
            GetScriptSession().LoadLevel(("Levels\\" + LevelName(i)).c_str(), "", i);
        const uint32_t nSignpost = GetUpdateIdByName("Signpost");
        for (int i = 0; i < OBJECTS; ++i) {
            auto* pObject = static_cast<CStoreable*>(CreateObjectFromParamsBound(nSignpost));
            // Objects are dealt out in turn, 2,500 to each level. All four levels must therefore
            // be loaded by now, in slots 0 to 3.
            pObject->PlaceInLevel(GetGameLevels()[i % LEVELS], PositionOf(i), NO_TURN, 0, 0, 0);
            // Gives up the reference that came with creation once the object has its place;
            // pObject is not touched after this.
            pObject->Release();
        }
        // Has to come last, so that the reference bytes include every object.
        arrStateBytes = UncompressedState();
    }
    // The game ends while its data folder is still mounted, and the folder is deleted only after
    // the unmount. As the fixture is a static, this runs at program exit.
    ~SFixture()
    {
        EndCurrentGame(0, 0, 0);
        CFileManager::Unmount();
        std::filesystem::remove_all(folder);
    }

    static std::string LevelName(int i) { return "Level" + std::to_string(i) + ".lnd"; }

    // Builds a real save blob in memory and unpacks it through a zlib stream, 64 KiB at a time,
    // until Read returns zero or less. If the blob can't be built the result is empty, and the
    // "bytes" counter of the reference benchmark then shows 0.
    static std::vector<uint8_t> UncompressedState()
    {
        uint8_t* pBlob = nullptr;
        uint8_t* pPng = nullptr;
        int nBlobSize = 0;
        int nPngSize = 0;
        std::vector<uint8_t> arrBytes;
        if (!BuildSaveBlobs(pBlob, nBlobSize, CSStringW(u"bench"), false, pPng, nPngSize, false))
            return arrBytes;
        {
            // The stream works on pBlob through its address, so the inner scope ends it before the
            // blob is freed.
            CSBuffer stream(&pBlob, &nBlobSize, STREAM_READ | StreamZlibLevel(6));
            uint8_t chunk[65536];
            int nRead = 0;
            while ((nRead = stream.Read(chunk, int(sizeof(chunk)))) > 0)
                arrBytes.insert(arrBytes.end(), chunk, chunk + nRead);
        }
        ThreadFree(pBlob);
        return arrBytes;
    }
};

// Builds the fixture on the first call and shares it afterwards. Each benchmark calls it before
// its loop, so the setup cost never enters a measurement, whichever benchmark a filter selects
// first.
SFixture& Fixture()
{
    static SFixture s_fixture;
    return s_fixture;
}

void BM_PlainStreamWrite(benchmark::State& state)
{
    const std::vector<uint8_t>& arrBytes = Fixture().arrStateBytes;
    for (auto _ : state) {
        uint8_t* pData = nullptr;
        int nSize = 0;
        {
            // The stream hands its memory back through pData and nSize. Its scope closes before
            // pData is used and freed, and the allocation, the copy and the release are all part
            // of the timed work.
            CSBuffer stream(&pData, &nSize, STREAM_WRITE, -1, 0x40000);
            stream.Write(arrBytes.data(), int(arrBytes.size()));
        }
        benchmark::DoNotOptimize(pData);
        ThreadFree(pData);
    }
    state.counters["bytes"] = double(arrBytes.size());
}
BENCHMARK(BM_PlainStreamWrite)->Unit(benchmark::kMillisecond);

void BM_SaveGame10000Objects(benchmark::State& state)
{
    // Called only for its effect: the game must exist before it can be saved.
    Fixture();
    int nSaved = 0;
    for (auto _ : state)
        nSaved += SaveGame(SAVE_NAME, u"bench");
    // The average result per save, so 1 means that each SaveGame call returned 1. Anything lower
    // says that the time includes failed saves.
    state.counters["written"] = double(nSaved) / double(state.iterations());
}
BENCHMARK(BM_SaveGame10000Objects)->Unit(benchmark::kMillisecond);

void BM_LoadGame10000Objects(benchmark::State& state)
{
    Fixture();
    // Writes the save itself instead of relying on BM_SaveGame10000Objects, so this benchmark also
    // works when it is run alone.
    SaveGame(SAVE_NAME, u"bench");
    int nLoaded = 0;
    // Each successful load replaces the current game, so from the second iteration on the game
    // being replaced is itself a loaded one.
    for (auto _ : state)
        nLoaded += LoadGame(SAVE_NAME, "");
    // 1 when every load succeeded (a load also keeps the game it replaces until it has succeeded).
    state.counters["loaded"] = double(nLoaded) / double(state.iterations());
}
BENCHMARK(BM_LoadGame10000Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // These ratios set saving and loading against a bare memory copy of the same state. The 200 ms
    // goal is not checked here; it has to be read from the reported times.
    return RunBenchmarksWithRatios(argc, argv, "Saved games",
                                   {{"plain stream write / save of 10,000 objects", "BM_PlainStreamWrite",
                                     "BM_SaveGame10000Objects"},
                                    {"plain stream write / load of 10,000 objects", "BM_PlainStreamWrite",
                                     "BM_LoadGame10000Objects"}});
}
