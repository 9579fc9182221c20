// The frame update of 5,000 model entities (1,000 roots with four children each on the roots' locators,
// the children placed by an own locator) against the budget of one frame at 30 frames a second.

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/Object.h"
#include "enginecore/Misc/MathTables.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times three update passes over 5,000 entities that share one object, and compares the result
// with a fixed frame time. Entities sit in one flat list, each root directly before its four
// children, so in every pass a parent is handled before what hangs on it. Engine settings must
// outlive the entities.
constexpr int ROOTS = 1000;
constexpr int CHILDREN = 4;

// A loaded object with four named nodes, each moved a little from the origin.
class CBenchObject : public c_OBJECT {
public:
    CBenchObject() : c_OBJECT("Bench.vdf")
    {
        for (int i = 0; i < CHILDREN; ++i) {
            c_MATRIX m = MathTables().mIdentity;
            // The fourth row holds the offset, so node 2 sits at (2, 0, 1).
            m.m[3][0] = float(i);
            m.m[3][2] = 1.0f;
            m_arrNodes.push_back(m);
        }
    }
    void RenderStamp(const c_MATRIX&) override {}
    void GetBox(SBoundingBox& box) override { box = {{-1, -1, -1, 0}, {1, 1, 1, 0}}; }
    int GetNodeCount() const override { return CHILDREN; }
    const char* GetNodeName(int i) const override { return NAMES[i]; }
    c_MATRIX GetNodeMatrix(int i) const override { return m_arrNodes[size_t(i)]; }

private:
    // Needs one name per child: raising CHILDREN alone would leave null entries at the end.
    static constexpr const char* NAMES[CHILDREN] = {"HIT", "CENTER", "GROUND", "HANDLE"};
    std::vector<c_MATRIX> m_arrNodes;
};

void BM_EntityFrameUpdate(benchmark::State& state)
{
    InitEngineSettings();
    CBenchObject object;
    std::vector<std::unique_ptr<c_ENTITY_MODEL>> arrEntities;
    for (int r = 0; r < ROOTS; ++r) {
        object.AddRef();
        auto pRoot = std::make_unique<c_ENTITY_MODEL>("Bench.vdf", &object);
        pRoot->m_vPosition = {float(r), 0, 0, 0};
        pRoot->UpdateMatrix();
        // Taken before the move, which empties pRoot. The entity itself stays put on the heap
        // while the list grows.
        c_ENTITY_MODEL* pParent = pRoot.get();
        arrEntities.push_back(std::move(pRoot));
        for (int c = 0; c < CHILDREN; ++c) {
            object.AddRef();
            auto pChild = std::make_unique<c_ENTITY_MODEL>("Bench.vdf", &object);
            // Child c uses index c, so the four children of a root hang on different nodes.
            pChild->AttachByIndex(pParent, c, 1);
            arrEntities.push_back(std::move(pChild));
        }
    }
    for (auto _ : state) {
        for (const auto& pEntity : arrEntities) {
            // Set again in every iteration, so each timed frame starts with all locators marked
            // stale.
            pEntity->m_nFlags |= ENTITY_LOCATORS_STALE;
            pEntity->Update(0);
        }
        for (const auto& pEntity : arrEntities)
            pEntity->UpdateWorldMatrix(0);
        for (const auto& pEntity : arrEntities)
            pEntity->UpdateVisibility(0);
    }
    // Cleared by hand because the list would otherwise be destroyed only after the settings are
    // freed.
    arrEntities.clear();
    FreeEngineSettings();
}

// The reference: one frame's time at 30 frames a second.
void BM_FrameBudget(benchmark::State& state)
{
    // Does no work and reports 33.3 ms by hand; an update of 5 ms would then give a ratio of about
    // 6.7.
    for (auto _ : state)
        state.SetIterationTime(1.0 / 30.0);
}

} // namespace

BENCHMARK(BM_EntityFrameUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "frame budget vs entity update",
                                   {{"5000 entities: frame budget / frame update", "BM_FrameBudget/manual_time",
                                     "BM_EntityFrameUpdate"}});
}
