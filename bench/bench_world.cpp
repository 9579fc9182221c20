// Levels: the per-turn update of 10,000 objects over four levels (reference: the goal of 5 ms, a sixth
// of a tick at 30 per second, measured as a 5 ms wait), terrain height queries (reference: the same
// bilinear blend on a plain vector of samples without the level's edge and data checks), and writing
// and clearing one object's footprint (reference: setting and clearing the same squares' bits directly).
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int LEVELS = 4;
constexpr int OBJECTS = 10000;
constexpr int LEVEL_SIDE = 128; // squares: 32 x 32 object cells
constexpr int HEIGHT_QUERIES = 4096;
constexpr uint8_t NO_TURN[3] = {0, 0, 0};

// Scatters indices over a level in a repeatable way. Index 1 gives n = 2654435761, so x = n %
// 32768 = 31153 and y = (n >> 8) % 32768 = 14201. The multiplier is odd, so the first 32,768
// indices all get different x values, and the 10,000 objects never share a position.
CSPoint3D PositionOf(int i)
{
    const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
    return {static_cast<int32_t>(n % (LEVEL_SIDE * 256)), static_cast<int32_t>((n >> 8) % (LEVEL_SIDE * 256)), 0};
}

// A level of LEVEL_SIDE squares with hills: every sample a different altitude.
CLevelFileBuilder HillyLevel()
{
    // Altitudes run from 4096 to 4795. One step in x adds 37, or drops 663 where the remainder
    // wraps, so neighbours in a row always differ.
    CLevelFileBuilder builder(LEVEL_SIDE, LEVEL_SIDE);
    CDynamicArrayRaw2<uint16_t>& altitudes = builder.Terrain().arrAltitudes;
    for (int y = 0; y < altitudes.GetHeight(); ++y)
        for (int x = 0; x < altitudes.GetWidth(); ++x)
            altitudes.At(x, y) = static_cast<uint16_t>(4096 + (x * 37 + y * 91) % 700);
    return builder;
}

struct SFixture {
    std::unique_ptr<CWorld> apLevels[LEVELS];

    SFixture()
    {
        // The templates have to be loaded before the name lookup and the object creation below,
        // which depend on them.
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        const uint32_t nSignpost = GetUpdateIdByName("Signpost");
        // The level is serialised once and the same bytes are read into each world, so all four
        // have identical terrain.
        std::vector<uint8_t> arrLevelBytes;
        HillyLevel().WriteContent(arrLevelBytes);
        for (auto& pLevel : apLevels) {
            pLevel = std::make_unique<CWorld>();
            ReadFromBytes(
                arrLevelBytes,
                [](CSArchive& archive, void* p) { return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1; },
                pLevel.get());
        }
        // Deals the objects out in turn, 2,500 to each level: object 5 goes to level 1.
        for (int i = 0; i < OBJECTS; ++i) {
            auto* pObject = static_cast<CStoreable*>(CreateObjectFromParamsBound(nSignpost));
            pObject->PlaceInLevel(apLevels[i % LEVELS].get(), PositionOf(i), NO_TURN, 0, 0, 0);
            // Gives up the creator's reference once the object is placed; the pointer is not used
            // after this.
            pObject->Release();
        }
    }
};

// One set of levels serves all the benchmarks that ask for it, so changes made by one are seen by
// those that run later.
SFixture& Fixture()
{
    static SFixture s_fixture;
    return s_fixture;
}

// Spins instead of sleeping: a sleep would use almost no CPU time and could overshoot the 5 ms.
void BM_TickGoalOf5ms(benchmark::State& state)
{
    for (auto _ : state) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < end) {
        }
    }
}
BENCHMARK(BM_TickGoalOf5ms)->Unit(benchmark::kMillisecond);

void BM_UpdateTurn10000Objects(benchmark::State& state)
{
    SFixture& fixture = Fixture();
    // Adds up what the levels report as updated, so the item rate reflects objects really
    // processed and not the assumed 10,000.
    int64_t nUpdated = 0;
    for (auto _ : state) {
        // One iteration is one turn of all four levels together, which is what the 5 ms goal is
        // compared with.
        for (auto& pLevel : fixture.apLevels) {
            pLevel->UpdateTurn();
            nUpdated += pLevel->GetUpdatedObjectCount();
        }
    }
    state.SetItemsProcessed(nUpdated);
}
BENCHMARK(BM_UpdateTurn10000Objects)->Unit(benchmark::kMillisecond);

// Query points spread over the level, most between samples.
std::vector<CSPoint3D> QueryPoints()
{
    // Takes every seventh position of the same sequence, starting at index 1. The points are the
    // same on each call, so the height benchmarks answer identical queries.
    std::vector<CSPoint3D> arrPoints(HEIGHT_QUERIES);
    for (int i = 0; i < HEIGHT_QUERIES; ++i)
        arrPoints[i] = PositionOf(i * 7 + 1);
    return arrPoints;
}

void BM_PlainBilinearHeights(benchmark::State& state)
{
    const CWorld& level = *Fixture().apLevels[0];
    const CDynamicArrayRaw2<uint16_t>& table = level.GetTerrain().arrAltitudes;
    // Copies the samples out of the level, so the loop below reads a plain array with no level
    // code involved.
    const std::vector<uint16_t> arrSamples(table.GetData(), table.GetData() + table.GetCount());
    const int nWidth = table.GetWidth();
    const std::vector<CSPoint3D> arrPoints = QueryPoints();
    for (auto _ : state) {
        uint64_t nSum = 0;
        for (const CSPoint3D& p : arrPoints) {
            // Samples lie 64 units apart. The point (31153, 14201) falls in cell (486, 221) with
            // remainders 49 and 57. The cap at nWidth - 2 keeps the right and lower neighbours
            // inside the table; the width serves for y as well because the level is square.
            const int sx = std::min(p.x >> 6, nWidth - 2), sy = std::min(p.y >> 6, nWidth - 2);
            const int fx = p.x & 63, fy = p.y & 63;
            const int64_t h00 = arrSamples[sy * nWidth + sx], h10 = arrSamples[sy * nWidth + sx + 1];
            const int64_t h01 = arrSamples[(sy + 1) * nWidth + sx], h11 = arrSamples[(sy + 1) * nWidth + sx + 1];
            // The four weights add up to 64 * 64 = 4096, so the division returns to altitude
            // units. For remainders 49 and 57 they are 105, 343, 855 and 2793.
            nSum += (((64 - fx) * h00 + fx * h10) * (64 - fy) + ((64 - fx) * h01 + fx * h11) * fy) / 4096;
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * HEIGHT_QUERIES);
}
BENCHMARK(BM_PlainBilinearHeights);

void BM_LevelAltitudes(benchmark::State& state)
{
    const CWorld& level = *Fixture().apLevels[0];
    const std::vector<CSPoint3D> arrPoints = QueryPoints();
    for (auto _ : state) {
        uint64_t nSum = 0;
        for (const CSPoint3D& p : arrPoints)
            nSum += level.GetAltitude(p.x, p.y);
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * HEIGHT_QUERIES);
}
BENCHMARK(BM_LevelAltitudes);

void BM_LevelSurfaceHeights(benchmark::State& state)
{
    const CWorld& level = *Fixture().apLevels[0];
    const std::vector<CSPoint3D> arrPoints = QueryPoints();
    for (auto _ : state) {
        uint64_t nSum = 0;
        int bInWater = 0;
        for (const CSPoint3D& p : arrPoints)
            nSum += level.GetSurfaceHeight(p.x, p.y, bInWater);
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * HEIGHT_QUERIES);
}
BENCHMARK(BM_LevelSurfaceHeights);

// An object of 96 x 64 units: covers about a dozen squares at any heading.
class CFootprintObject : public CStoreable {
public:
    CFootprintObject()
    {
        // The box is centred on the object's origin, so turning the object changes which squares
        // it covers but not the middle of the area.
        SMeshParamsBox box;
        box.x0 = -48;
        box.x1 = 48;
        box.y0 = -32;
        box.y1 = 32;
        m_params.boxes.Add(box);
        FinishMeshParamsBounds(m_params);
    }
    // These two overrides supply the footprint's shape directly, so the object needs no template
    // or mesh file.
    bool HasFootprint() const override { return true; }
    const CGameMeshParams* GetFootprintParams() const override { return &m_params; }

private:
    CGameMeshParams m_params;
};

void BM_FootprintSetClear(benchmark::State& state)
{
    CWorld& level = *Fixture().apLevels[1];
    auto* pObject = new CFootprintObject;
    // The object is only told its level and is not placed in it; each WriteFootprint call is given
    // the position and heading to use.
    pObject->SetLevel(&level);
    int i = 0;
    for (auto _ : state) {
        // The heading wraps at 256: step 19 gives 247, step 20 gives 4. As 13 is odd, 256 steps
        // pass through every heading.
        const uint8_t anDir[3] = {static_cast<uint8_t>(i * 13), 0, 0};
        const CSPoint3D at = PositionOf(i++);
        pObject->WriteFootprint(true, at, anDir);
        // Position and heading must match the call above, so that the clearing covers the squares
        // just set.
        pObject->WriteFootprint(false, at, anDir);
    }
    pObject->Release();
}
BENCHMARK(BM_FootprintSetClear);

void BM_PlainSquareBitsSetClear(benchmark::State& state)
{
    // One bit per square of 32 units: 1024 x 1024 bits in 32,768 words, 32 words to a row.
    std::vector<uint32_t> arrBits(LEVEL_SIDE * 8 * LEVEL_SIDE * 8 / 32);
    const int nWordsPerRow = LEVEL_SIDE * 8 / 32;
    int i = 0;
    for (auto _ : state) {
        const CSPoint3D at = PositionOf(i++);
        // The XOR sets the bits in the first pass and clears them in the second, leaving the array
        // all zero for the next iteration.
        for (int nPass = 0; nPass < 2; ++nPass) {
            // A span of 96 units over 32-unit squares always touches four indices: y = 14201 gives
            // 442 to 445. With x that makes 16 squares, less those outside the level.
            for (int y = (at.y - 48) >> 5; y <= (at.y + 48) >> 5; ++y) {
                for (int x = (at.x - 48) >> 5; x <= (at.x + 48) >> 5; ++x) {
                    // Near an edge the range leaves the level: x = 0 starts at index -2. Without
                    // this test the write would land in another row or outside the array.
                    if (x < 0 || y < 0 || x >= LEVEL_SIDE * 8 || y >= LEVEL_SIDE * 8)
                        continue;
                    arrBits[y * nWordsPerRow + (x >> 5)] ^= 1u << (x & 31);
                }
            }
        }
        benchmark::DoNotOptimize(arrBits.data());
    }
}
BENCHMARK(BM_PlainSquareBitsSetClear);

} // namespace

int main(int argc, char** argv)
{
    // Each row names a reference first and the measured benchmark second. BM_PlainBilinearHeights
    // is the reference of two rows.
    return RunBenchmarksWithRatios(
        argc, argv, "Levels",
        {{"5 ms tick goal / update of 10,000 objects", "BM_TickGoalOf5ms", "BM_UpdateTurn10000Objects"},
         {"plain bilinear / level altitude", "BM_PlainBilinearHeights", "BM_LevelAltitudes"},
         {"plain bilinear / level surface height", "BM_PlainBilinearHeights", "BM_LevelSurfaceHeights"},
         {"plain square bits / footprint set+clear", "BM_PlainSquareBitsSetClear", "BM_FootprintSetClear"}});
}
