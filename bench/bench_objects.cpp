// World objects: making, placing and destroying 100,000 objects in a level (reference: the same number
// of plain heap records of the same size kept in per-cell vectors), and saving and loading a level of
// 10,000 objects through the object archive (reference: writing and reading the same bytes with a
// plain stream).
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

namespace {

// Times the engine's object handling against simpler work on the same amount of data. A shared
// fixture loads the parameters, mounts an empty folder and keeps the bytes of an empty level, from
// which OpenLevel fills a world when one is needed. One pair of benchmarks creates, places and
// drops 100,000 objects or plain records; the other sends a populated level through the archive or
// its bytes through a bare stream. Setup and warm-up happen before the timed loops.
constexpr int PLACED_OBJECTS = 100000;
constexpr int SAVED_OBJECTS = 10000;
constexpr int LEVEL_SIDE = 256; // squares: 64 x 64 object cells
constexpr uint8_t NO_TURN[3] = {0, 0, 0};

CSPoint3D PositionOf(int i)
{
    // The side is 65,536 units, so x is the low 16 bits of n and y bits 8 to 23. As the multiplier
    // is odd, indices below 2^24 get different places, although x alone repeats after 65,536
    // objects.
    const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
    return {static_cast<int32_t>(n % (LEVEL_SIDE * 256)), static_cast<int32_t>((n >> 8) % (LEVEL_SIDE * 256)), 0};
}

struct SFixture {
    uint32_t nSignpost = 0;
    std::vector<uint8_t> arrLevelBytes;
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char m_szFolder[32] = "/tmp/qm-bench-objects-XXXXXX";

    SFixture()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        nSignpost = GetUpdateIdByName("Signpost");
        // Model files are looked up in the mounted file system, as in the game (an empty one here).
        if (mkdtemp(m_szFolder)) {
            std::string strVfs(m_szFolder);
            std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
            CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "lnd");
        }
        CLevelFileBuilder(LEVEL_SIDE, LEVEL_SIDE).WriteContent(arrLevelBytes);
    }

    ~SFixture()
    {
        // Unmounts first, so that the file manager has let go of the folder when it is deleted.
        CFileManager::Unmount();
        std::filesystem::remove_all(m_szFolder);
    }

    void OpenLevel(CWorld& level) const
    {
        ReadFromBytes(
            arrLevelBytes, [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
            &level);
    }
};

const SFixture& Fixture()
{
    static const SFixture s_fixture;
    return s_fixture;
}

// The callback is a plain function pointer, so a lambda passed here cannot capture and gets its
// object through pContext.
std::vector<uint8_t> WriteBytes(void (*pfnWrite)(CSArchive&, void*), void* pContext)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        pfnWrite(archive, pContext);
        // The archive must be closed before pData and nSize are used below; the memory is then
        // this function's to free.
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

void PlaceRecordsInCells()
{
    std::vector<std::vector<std::unique_ptr<uint8_t[]>>> arrCells(64 * 64);
    for (int i = 0; i < PLACED_OBJECTS; ++i) {
        const CSPoint3D p = PositionOf(i);
        auto pRecord = std::make_unique<uint8_t[]>(sizeof(CStoreable));
        std::memcpy(pRecord.get(), &p, sizeof(p));
        // A cell is 1,024 units wide, hence the shift by 10: index 1 at (31153, 14201) goes to 13
        // * 64 + 30 = 862. The records are freed when arrCells goes out of scope, so the timing
        // includes their destruction.
        arrCells[static_cast<size_t>((p.y >> 10) * 64 + (p.x >> 10))].push_back(std::move(pRecord));
    }
    benchmark::DoNotOptimize(arrCells.data());
}

void BM_PlainRecordsInCells(benchmark::State& state)
{
    // One untimed round first: the first one pays for the heap's fresh pages, which the engine's run,
    // with its pools already made, does not.
    PlaceRecordsInCells();
    for (auto _ : state)
        PlaceRecordsInCells();
    state.SetItemsProcessed(state.iterations() * PLACED_OBJECTS);
}
BENCHMARK(BM_PlainRecordsInCells)->Unit(benchmark::kMillisecond);

void BM_CreatePlaceDestroyObjects(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    CWorld level;
    fixture.OpenLevel(level);
    std::vector<CStoreable*> arrObjects(PLACED_OBJECTS);
    const auto round = [&] {
        for (int i = 0; i < PLACED_OBJECTS; ++i) {
            auto* pObject = static_cast<CStoreable*>(CreateObjectFromParamsBound(fixture.nSignpost));
            pObject->PlaceInLevel(&level, PositionOf(i), NO_TURN, 0, 0, 0);
            pObject->Release();
            // Still usable after Release because the level holds the object until RemoveFromLevel
            // below; the next round overwrites these pointers before it reads them.
            arrObjects[i] = pObject;
        }
        for (CStoreable* pObject : arrObjects)
            pObject->RemoveFromLevel(1);
    };
    round(); // untimed, as for the reference
    for (auto _ : state)
        round();
    state.SetItemsProcessed(state.iterations() * PLACED_OBJECTS);
}
BENCHMARK(BM_CreatePlaceDestroyObjects)->Unit(benchmark::kMillisecond);

struct SSavedLevel {
    CWorld level;
    std::vector<uint8_t> arrBytes;

    SSavedLevel()
    {
        // Calling Fixture here completes it before s_saved, so at exit s_saved is destroyed first,
        // while the file system is still mounted.
        Fixture().OpenLevel(level);
        for (int i = 0; i < SAVED_OBJECTS; ++i) {
            auto* pObject = static_cast<CStoreable*>(CreateObjectFromParamsBound(Fixture().nSignpost));
            pObject->PlaceInLevel(&level, PositionOf(i), NO_TURN, 0, 0, 0);
            pObject->Release();
        }
        // Kept so that the plain stream moves the same bytes the archive produced for this level.
        arrBytes = WriteBytes([](CSArchive& archive, void* p) { archive.WriteObjectRef(static_cast<CWorld*>(p)); }, &level);
    }
};

SSavedLevel& SavedLevel()
{
    static SSavedLevel s_saved;
    return s_saved;
}

void BM_SaveLoadLevelArchive(benchmark::State& state)
{
    SSavedLevel& saved = SavedLevel();
    for (auto _ : state) {
        std::vector<uint8_t> arrBytes =
            WriteBytes([](CSArchive& archive, void* p) { archive.WriteObjectRef(static_cast<CWorld*>(p)); }, &saved.level);
        CWorld* pLoaded = nullptr;
        ReadFromBytes(
            arrBytes,
            [](CSArchive& archive, void* p) {
                CSObject* pObject = nullptr;
                // The archive creates the world itself; its address goes out through p, which
                // points at pLoaded.
                archive.ReadObjectRef(pObject);
                *static_cast<CWorld**>(p) = static_cast<CWorld*>(pObject);
                return archive.IsOk();
            },
            &pLoaded);
        // The loaded world belongs to this loop, and freeing it is timed as well. If loading left
        // the pointer null, the delete does nothing.
        delete pLoaded;
    }
    state.counters["bytes"] = static_cast<double>(saved.arrBytes.size());
}
BENCHMARK(BM_SaveLoadLevelArchive)->Unit(benchmark::kMillisecond);

void BM_SaveLoadSameBytesPlainStream(benchmark::State& state)
{
    SSavedLevel& saved = SavedLevel();
    std::vector<uint8_t> arrRead(saved.arrBytes.size());
    for (auto _ : state) {
        uint8_t* pData = nullptr;
        int nSize = 0;
        {
            CSBuffer stream(&pData, &nSize, STREAM_WRITE);
            stream.Write(saved.arrBytes.data(), static_cast<int>(saved.arrBytes.size()));
            stream.Close();
        }
        {
            // Reads back the nSize bytes reported by the closed write stream; arrRead was sized
            // for them before the loop.
            CSBuffer stream(&pData, &nSize, STREAM_READ);
            stream.Read(arrRead.data(), nSize);
        }
        ThreadFree(pData);
        benchmark::DoNotOptimize(arrRead.data());
    }
}
BENCHMARK(BM_SaveLoadSameBytesPlainStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // These names carry no suffix because neither pair fixes iterations or uses manual time. The
    // reference stands before the measured benchmark.
    return RunBenchmarksWithRatios(
        argc, argv, "World objects",
        {{"create, place, destroy 100,000 vs plain records", "BM_PlainRecordsInCells", "BM_CreatePlaceDestroyObjects"},
         {"save+load 10,000 objects vs plain stream", "BM_SaveLoadSameBytesPlainStream", "BM_SaveLoadLevelArchive"}});
}
