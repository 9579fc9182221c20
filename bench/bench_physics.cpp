// The physics world's step and the cooked mesh form, against the physics thread's step budget: the
// thread steps every 8 ms, so one step of a full scene should take well under that (goal: half).
// Scene: 1,000 resting bodies and 100 moving ones over a height field of 128 x 128 samples. Rag dolls:
// 20 worlds of the demo humanoid's description (six bodies, five joints) falling onto their floors.
#include "BenchRatio.h"

#include "physiclib/Wraper/PhysicDescription.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "tools/lib/DemoRagDoll.h"
#include "platform/physics/CookedShape.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Dividing this by a measured step time gives the ratio that main reports.
constexpr double STEP_BUDGET_SECONDS = 0.008;
constexpr int FIELD_SAMPLES = 128;
constexpr int RESTING_BODIES = 1000;
constexpr int MOVING_BODIES = 100;
// Upper bound on the untimed settling steps; that loop stops sooner once the world reports itself
// asleep.
constexpr int SETTLE_STEPS = 600;
// A grid of 251 x 201 points: 250 x 200 cells, two triangles each.
constexpr int MESH_COLUMNS = 251;
constexpr int MESH_ROWS = 201;
constexpr int RAG_DOLLS = 20;

// Measures nothing: it reports the budget itself as the iteration time, so that the other
// benchmarks have a constant to be divided into. UseManualTime makes the library take the value
// passed to SetIterationTime, and a single iteration is enough because the value never varies.
// Both options become part of the registered name, which main has to spell out in full.
void BM_StepBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(STEP_BUDGET_SECONDS);
}
BENCHMARK(BM_StepBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Heights stay within -0.5 to 0.5, since both factors lie within -1 to 1. The height field and the
// cooked mesh share this surface, so a change here alters the load of the step, cooking and
// loading benchmarks together.
float Terrain(int c, int r)
{
    return 0.5f * std::sin(float(c) * 0.1f) * std::cos(float(r) * 0.13f);
}

void BM_StepWorldOverHeightField(benchmark::State& state)
{
    c_PHYSIC_WORLD_ODE world("bench", 0);
    world.SetGravity({0, 0, -5, 0});
    std::vector<float> arrHeights;
    // Samples are stored row by row, so the height of (c, r) is at index c + r * 128.
    for (int r = 0; r < FIELD_SAMPLES; ++r)
        for (int c = 0; c < FIELD_SAMPLES; ++c)
            arrHeights.push_back(Terrain(c, r));
    c_MATRIX identity = IdentityMatrix();
    world.CreateStaticHeightField("field", identity, FIELD_SAMPLES, FIELD_SAMPLES, arrHeights.data(), 0);

    // Bodies stand over the field's middle 80 x 80 units, just above its highest point.
    const auto place = [&](int i, int nPerRow, float fHeight) {
        // Lays body i on a square grid, filling x first and then y. With 32 per row the spacing is
        // 2.5 units: i = 33 gives column 1, row 1, so x = y = -37.5. The division i / nPerRow must
        // stay an integer one, or the rows would turn into a slanted line.
        c_MATRIX pose = identity;
        pose.m[3][0] = -40.0f + 80.0f * float(i % nPerRow) / float(nPerRow);
        pose.m[3][1] = -40.0f + 80.0f * float(i / nPerRow) / float(nPerRow);
        pose.m[3][2] = fHeight;
        return pose;
    };
    for (int i = 0; i < RESTING_BODIES; ++i)
        world.CreateBox(nullptr, {1, 1, 1, 0}, place(i, 32, 1.5f));
    // The boxes come to rest before the moving bodies exist and before timing starts; otherwise
    // the loop would measure 1,000 falling boxes instead of resting ones.
    for (int i = 0; i < SETTLE_STEPS && !world.IsAsleep(); ++i)
        world.Step();
    std::vector<c_PHYSIC_OBJECT*> arrMoving;
    for (int i = 0; i < MOVING_BODIES; ++i) {
        const c_MATRIX pose = place(i, 10, 6.0f);
        // With 10 per row the grid spacing is 8 units. The shift of 1.3 puts the first sphere at x
        // = -38.7, between the box columns at -40 and -37.5, rather than straight above a box.
        arrMoving.push_back(world.CreateSphere(nullptr, {pose.m[3][0] + 1.3f, pose.m[3][1] + 1.3f, 6.0f, 0.5f}));
    }

    int nStep = 0;
    for (auto _ : state) {
        // The moving bodies roll on in a circle, so they never sleep.
        const float fAngle = float(nStep++) * 0.05f;
        // The direction turns by 0.05 radians a step, a full circle in about 126 steps. The push
        // is added before the step and the speed halved after it, so pushes can't pile up: with a
        // steady push of 3 and nothing else acting, the speed tends to 6 during the step and 3
        // after it.
        const c_VECTOR velocity = {3.0f * std::cos(fAngle), 3.0f * std::sin(fAngle), 0, 0};
        for (c_PHYSIC_OBJECT* pBody : arrMoving)
            pBody->AddLinearVelocity(velocity);
        world.Step();
        for (c_PHYSIC_OBJECT* pBody : arrMoving)
            pBody->ScaleLinearVelocity(0.5f);
    }
    // Counted once after the timed loop, so it describes the final state and not an average. A
    // value far above 100 means that resting boxes were awake too, and the step time then stands
    // for a heavier scene than intended. The kind test must come first, as it guards the cast to a
    // body.
    int nAwake = 0;
    for (int i = 0; i < world.GetNodeCount(); ++i)
        nAwake += IsDynamicBodyKind(world.GetNode(i)->m_nKind) && !static_cast<c_PHYSIC_OBJECT*>(world.GetNode(i))->IsSleeping();
    // The height field is a node as well; subtracting it leaves the boxes and spheres.
    state.counters["bodies"] = double(world.GetNodeCount() - 1);
    state.counters["awake"] = nAwake;
}
BENCHMARK(BM_StepWorldOverHeightField)->Unit(benchmark::kMillisecond);

// One step of each of 20 rag-doll worlds, as the physics thread takes them in one cycle.
void BM_StepTwentyRagDolls(benchmark::State& state)
{
    const std::vector<uint8_t> arrBytes = BuildPhysicsDescriptionBytes(DemoRagDollRecords());
    // Parsed once and used to build all the worlds, so reading the description is not part of the
    // measured time.
    SPhysicsDescription desc;
    ReadPhysicsDescription(desc, arrBytes.data(), int(arrBytes.size()), 0);
    std::vector<std::unique_ptr<c_PHYSIC_WORLD_ODE>> arrWorlds;
    for (int i = 0; i < RAG_DOLLS; ++i) {
        auto pWorld = std::make_unique<c_PHYSIC_WORLD_ODE>("doll", 0);
        pWorld->SetDamping(1.0f, 0.2617994f);
        // Each doll starts 0.05 higher than the one before, from 1.0 up to 1.95, so the worlds
        // don't all meet their floors in the same step.
        const c_VECTOR lift = {0, 0, 1.0f + 0.05f * float(i), 0};
        BuildPhysicsDescription(*pWorld, desc, &lift);
        pWorld->SetStepLength(0.075f);
        pWorld->SetGravity({0, 0, -5, 0});
        pWorld->CreateStaticPlane("GroundLow", {0, 0, 1, 0});
        arrWorlds.push_back(std::move(pWorld));
    }
    // One iteration steps the whole set, so the reported time is for 20 worlds and not for one
    // doll. The worlds are never reset: later iterations continue from wherever the dolls have got
    // to, and the average depends on how many iterations run.
    for (auto _ : state)
        for (auto& pWorld : arrWorlds)
            pWorld->Step();
    state.counters["dolls"] = RAG_DOLLS;
}
BENCHMARK(BM_StepTwentyRagDolls)->Unit(benchmark::kMillisecond);

// Builds 50,451 points and 300,000 indices, three to a triangle. Both callers do this outside
// their timed loops.
SCookedShapeData BigMesh()
{
    SCookedShapeData data;
    data.eKind = ECookedKind::TriangleMesh;
    for (int r = 0; r < MESH_ROWS; ++r)
        for (int c = 0; c < MESH_COLUMNS; ++c)
            data.mesh.arrPoints.insert(data.mesh.arrPoints.end(), {float(c), float(r), Terrain(c, r)});
    // Cells are one fewer than points in each direction. Stopping there keeps the far corner in
    // range: the last cell has n = 50,198, and n + 252 = 50,450 is the last point.
    for (uint32_t r = 0; r + 1 < MESH_ROWS; ++r) {
        for (uint32_t c = 0; c + 1 < MESH_COLUMNS; ++c) {
            // n is the cell's lowest corner and n + MESH_COLUMNS the point one row up. The first
            // cell gives triangles 0, 251, 252 and 0, 252, 1; they share the diagonal and wind the
            // same way, which keeps the surface facing one side throughout.
            const uint32_t n = c + r * MESH_COLUMNS;
            data.mesh.arrIndices.insert(data.mesh.arrIndices.end(),
                                        {n, n + MESH_COLUMNS, n + MESH_COLUMNS + 1, n, n + MESH_COLUMNS + 1, n + 1});
        }
    }
    return data;
}

void BM_Cook100kTriangles(benchmark::State& state)
{
    const SCookedShapeData data = BigMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(CookShape(data));
    state.counters["triangles"] = double(data.mesh.arrIndices.size() / 3);
}
BENCHMARK(BM_Cook100kTriangles)->Unit(benchmark::kMillisecond);

void BM_Load100kTriangles(benchmark::State& state)
{
    // Cooked once before the loop, so the timed part is only the load from bytes in memory, with
    // no file access.
    const std::vector<uint8_t> arrCooked = CookShape(BigMesh());
    std::string strError;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadCookedShape(arrCooked.data(), arrCooked.size(), strError));
    state.counters["bytes"] = double(arrCooked.size());
}
BENCHMARK(BM_Load100kTriangles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // In each row the budget comes first and the measured benchmark second, so a larger ratio is
    // better; above 2 means under 4 ms. The names must match the registered ones, including the
    // suffixes that Iterations and UseManualTime add, so renaming a benchmark or changing those
    // options means changing this table too.
    return RunBenchmarksWithRatios(argc, argv, "Physics against the 8 ms step budget",
                                   {{"world step (1,000 resting + 100 moving)", "BM_StepBudget/iterations:1/manual_time",
                                     "BM_StepWorldOverHeightField"},
                                    {"cooking 100,000 triangles", "BM_StepBudget/iterations:1/manual_time",
                                     "BM_Cook100kTriangles"},
                                    {"loading 100,000 triangles", "BM_StepBudget/iterations:1/manual_time",
                                     "BM_Load100kTriangles"},
                                    {"rag-doll step of 20 dolls", "BM_StepBudget/iterations:1/manual_time",
                                     "BM_StepTwentyRagDolls"}});
}
