// Particle effects: 100 running effects holding 20,000 live particles together, stepped once (one game
// tick) and drawn once (projected into the particle batcher) per frame, against the update goal of 2 ms
// and the budget of one frame at 30 frames a second.
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "BenchRatio.h"

#include <memory>
#include <vector>

namespace {

// Builds one effect definition in memory, runs many emitters from it and times stepping and
// drawing them separately. A scene owns the definition and its emitters, and steps them until the
// particle count is steady before timing starts. Drawing goes through one shared particle
// renderer, which outlives each scene. Two further benchmarks do no work and only report fixed
// times, so that the results can be shown as ratios to a goal.
constexpr int EFFECTS = 100;
// Longer than one particle's life: about 200 live particles at 6.5 a step means a life of some 31
// steps, so by step 40 the first particles have died and births balance deaths.
constexpr int WARM_UP_STEPS = 40;

// A fountain of camera-facing quads in world space: 6.5 particles a step living one second, so about
// 200 live particles an effect once it runs.
std::unique_ptr<CParticlesMesh> FountainDefinition()
{
    SParticlesFile file;
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->fCycleTime = 1.0f;
    pEmiter->arrTables[12].arrSamples.assign(31, 6.5f);
    // Table 14 gets the constant 60, tables 16 and 18 get 1.
    for (int t : {14, 16, 18}) {
        pEmiter->arrTables[t].bConstant = 1;
        pEmiter->arrTables[t].fConstant = t == 14 ? 60.0f : 1.0f;
    }
    pEmiter->arrTables[38] = SValueTable{{}, 1, 256.0f};
    pEmiter->arrTables[40] = SValueTable{{}, 1, 32.0f};
    pEmiter->arrTables[42] = SValueTable{{}, 1, 64.0f};
    file.m_arrEmiters.push_back(std::move(pEmiter));
    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->fLife = 1.0f;
    pParticle->nKind = 1;
    pParticle->nSpace = 1;
    pParticle->fWidth = pParticle->fHeight = 0.5f;
    pParticle->fGravity = 300.0f;
    pParticle->fSpeedFactor = 1.0f;
    pParticle->fTurbulence = 30.0f;
    pParticle->nParticleFlags = 0x08;
    pParticle->bUntinted = 1;
    file.m_arrParticles.push_back(std::move(pParticle));
    auto pUse = std::make_unique<CParticleEmiterParams>();
    // Indices into the file's emitter and particle lists; each list holds the single entry pushed
    // above, so both are 0.
    pUse->nEmiter = 0;
    pUse->nParticle = 0;
    pUse->nLoopMode = 2;
    file.m_arrUses.push_back(std::move(pUse));
    // The definition is written to bytes and read back, so the mesh is filled by the file reader
    // and not by hand.
    const std::vector<uint8_t> arrBytes = file.Write(2);
    auto pMesh = std::make_unique<CParticlesMesh>("Fountain.prt");
    pMesh->Read(arrBytes.data(), arrBytes.size(), true);
    return pMesh;
}

// The emitters are initialised with a raw pointer to the mesh. The destructor body destroys them
// before the member pMesh is released, so the mesh outlives its users.
struct SScene {
    std::unique_ptr<CParticlesMesh> pMesh = FountainDefinition();
    std::vector<CParticlesEmiter*> arrEffects;

    SScene()
    {
        SetDrawScreenMapping(0, 0, 1280, 720, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < EFFECTS; ++i) {
            CParticlesEmiter* pEffect = CParticlesEmiter::Create();
            pEffect->Init(nullptr, pMesh.get(), 0);
            // A 10 by 10 grid with 256 units between neighbours, all at height 4096: effect 37
            // stands at (1792, 768).
            pEffect->m_anPosition[0] = 256 * (i % 10);
            pEffect->m_anPosition[1] = 256 * (i / 10);
            pEffect->m_anPosition[2] = 4096;
            arrEffects.push_back(pEffect);
        }
        for (int s = 0; s < WARM_UP_STEPS; ++s)
            Update();
    }
    ~SScene()
    {
        for (CParticlesEmiter* pEffect : arrEffects)
            pEffect->Destroy();
    }
    void Update()
    {
        for (CParticlesEmiter* pEffect : arrEffects)
            pEffect->Update(1);
    }
    void Draw()
    {
        // Starts each frame with an empty batch; otherwise quads of earlier frames would pile up
        // in the shared renderer.
        GetParticlesRenderer().ResetBuffers();
        for (CParticlesEmiter* pEffect : arrEffects)
            RenderParticlesEmiter(*pMesh, *pEffect, 0);
    }
    int LiveParticles() const
    {
        int n = 0;
        for (const CParticlesEmiter* pEffect : arrEffects)
            n += pEffect->GetLiveParticleCount();
        return n;
    }
};

void BM_ParticleUpdate(benchmark::State& state)
{
    SScene scene;
    for (auto _ : state)
        scene.Update();
    state.counters["live"] = double(scene.LiveParticles());
}

void BM_ParticleDraw(benchmark::State& state)
{
    SScene scene;
    // The renderer is shared by all runs, so the starting count is subtracted and the difference
    // divided by the frames drawn. This needs a count that carries on across ResetBuffers.
    const int nQuadsBefore = GetParticlesRenderer().GetQuadCount();
    int nFrames = 0;
    for (auto _ : state) {
        scene.Draw();
        ++nFrames;
    }
    state.counters["quads"] = nFrames ? double(GetParticlesRenderer().GetQuadCount() - nQuadsBefore) / nFrames : 0.0;
    GetParticlesRenderer().ResetBuffers();
}

void BM_UpdateGoal(benchmark::State& state)
{
    // Reports 2 ms for every iteration whatever the real time. It counts only because the
    // benchmark is registered with UseManualTime, which also adds the "/manual_time" suffix that
    // main has to spell out.
    for (auto _ : state)
        state.SetIterationTime(0.002);
}

void BM_FrameBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0 / 30.0);
}

} // namespace

BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateGoal)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "goal or budget vs particle work",
                                   {{"20,000 particles: 2 ms goal / update", "BM_UpdateGoal/manual_time", "BM_ParticleUpdate"},
                                    {"20,000 particles: frame budget / draw", "BM_FrameBudget/manual_time",
                                     "BM_ParticleDraw"}});
}
