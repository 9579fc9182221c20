// The parameter file: reading one with 20,000 templates and building its name maps, and looking
// templates up by name and by id. References: copying the file's bytes and filling a
// std::unordered_map with the same names; std::unordered_map lookups; indexing a std::vector.
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

namespace {

// Serialises a set of templates into memory once, then times the engine's parameter code against
// standard containers given the same names or ids. The bytes and names live in one shared fixture,
// which benchmarks fetch before their timed loops start. Loading fills the engine's global
// parameter tables, so each engine lookup benchmark loads them first and times only the lookups.
// The program's end pairs each engine benchmark with its reference by registered name.
constexpr int TEMPLATE_COUNT = 20000;
constexpr int TEMPLATES_PER_GROUP = 1000;

std::string TemplateName(int i) { return "Template_" + std::to_string(i); }

// Index i ties the data together: arrNames[i] is the name of the i-th template written, and the
// lookups by id compute that template's id from the same i.
struct SFixture {
    std::vector<uint8_t> arrBytes;
    std::vector<std::string> arrNames;

    SFixture()
    {
        CParFileWriter writer;
        for (int i = 0; i < TEMPLATE_COUNT; ++i) {
            arrNames.push_back(TemplateName(i));
            // Groups are numbered from 1: templates 0 to 999 go to group 1, and template 19,999
            // goes to group 20. BM_LookupById relies on this numbering.
            writer.AddTemplate(1 + i / TEMPLATES_PER_GROUP, arrNames.back().c_str())
                .Int(0x212)
                .Int(i)
                .Float(0.5f)
                .String("Meshes\\Units\\Template.msh")
                .IntArray({1, 2, 3, 4})
                .Int(100)
                .EmptyArray(PARAM_STRING_ARRAY)
                .Int(7);
        }
        writer.WriteContent(arrBytes);
    }
};

const SFixture& Fixture()
{
    // Built on the first call and kept until the program ends, so repeated runs of a benchmark do
    // not serialise the templates again.
    static const SFixture s_fixture;
    return s_fixture;
}

void LoadFromMemory(const std::vector<uint8_t>& arrBytes)
{
    // The tables are global, so the previous load is dropped first. In BM_LoadParameters this
    // release is part of the measured time.
    FreeParameters();
    int nSize = static_cast<int>(arrBytes.size());
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    {
        // The buffer is given the addresses of pData and nSize, so both must outlive the archive.
        // The inner block ends the archive before pData is freed. The name maps are built only
        // when the read succeeds.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        if (ReadParFile(archive))
            BuildParameterMaps();
    }
    ThreadFree(pData);
}

void BM_LoadParameters(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    // As the game loads it: parameter data from the arena, never freed one by one.
    s_bParamsArena = true;
    for (auto _ : state)
        LoadFromMemory(fixture.arrBytes);
    // A check rather than a count: 1 when the last template's name gives a nonzero id after the
    // final load, otherwise 0.
    state.counters["templates"] = static_cast<double>(GetUpdateIdByName(fixture.arrNames.back().c_str()) != 0);
}
BENCHMARK(BM_LoadParameters)->Unit(benchmark::kMillisecond);

void BM_CopyAndMapNames(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    for (auto _ : state) {
        std::vector<uint8_t> arrCopy(fixture.arrBytes);
        std::unordered_map<std::string, uint32_t> mapIds;
        for (int i = 0; i < TEMPLATE_COUNT; ++i)
            mapIds[fixture.arrNames[i]] = static_cast<uint32_t>(i);
        // Keeps the compiler from dropping the copy and the map, whose results are otherwise
        // unused.
        benchmark::DoNotOptimize(arrCopy.data());
        benchmark::DoNotOptimize(mapIds.size());
    }
}
BENCHMARK(BM_CopyAndMapNames)->Unit(benchmark::kMillisecond);

void BM_LookupByName(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    LoadFromMemory(fixture.arrBytes);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetUpdateIdByName(fixture.arrNames[i].c_str()));
        // 7919 shares no factor with 20,000, so the walk visits every template once before
        // repeating: 0, 7919, 15838, 3757 and so on. Successive lookups land far apart instead of
        // on neighbours.
        i = (i + 7919) % TEMPLATE_COUNT;
    }
}
BENCHMARK(BM_LookupByName);

void BM_StdMapLookupByName(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    std::unordered_map<std::string, uint32_t> mapIds;
    for (int i = 0; i < TEMPLATE_COUNT; ++i)
        mapIds[fixture.arrNames[i]] = static_cast<uint32_t>(i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mapIds.find(fixture.arrNames[i]));
        i = (i + 7919) % TEMPLATE_COUNT;
    }
}
BENCHMARK(BM_StdMapLookupByName);

void BM_LookupById(benchmark::State& state)
{
    LoadFromMemory(Fixture().arrBytes);
    int i = 0;
    for (auto _ : state) {
        // The group goes in the high 16 bits and the index within the group in the low 16. For i =
        // 7919 that is group 8, index 919, so the id is 8 * 65536 + 919 = 525207.
        const uint32_t nId = (static_cast<uint32_t>(1 + i / TEMPLATES_PER_GROUP) << 16) + i % TEMPLATES_PER_GROUP;
        // The result is dereferenced at once, so every id computed here must exist in the loaded
        // tables.
        benchmark::DoNotOptimize(GetUpdateInfo(nId)->GetInt(1));
        i = (i + 7919) % TEMPLATE_COUNT;
    }
}
BENCHMARK(BM_LookupById);

void BM_VectorLookupById(benchmark::State& state)
{
    // One row more than the 20 groups, because group numbers start at 1; row 0 is never read.
    std::vector<std::vector<int32_t>> arrGroups(TEMPLATE_COUNT / TEMPLATES_PER_GROUP + 1,
                                                std::vector<int32_t>(TEMPLATES_PER_GROUP, 1));
    int i = 0;
    for (auto _ : state) {
        const uint32_t nId = (static_cast<uint32_t>(1 + i / TEMPLATES_PER_GROUP) << 16) + i % TEMPLATES_PER_GROUP;
        benchmark::DoNotOptimize(arrGroups[nId >> 16][nId & 0xFFFF]);
        i = (i + 7919) % TEMPLATE_COUNT;
    }
}
BENCHMARK(BM_VectorLookupById);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Parameter file",
                                   {
                                       {"load 20,000 templates vs copy + std map fill", "BM_CopyAndMapNames", "BM_LoadParameters"},
                                       {"lookup by name vs std::unordered_map", "BM_StdMapLookupByName", "BM_LookupByName"},
                                       {"lookup by id vs nested std::vector", "BM_VectorLookupById", "BM_LookupById"},
                                   });
}
