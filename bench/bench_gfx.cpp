// The device layer: render-state sets through the interface's cache (repeated values elided) against
// the same sets sent straight to the null device; and quads drawn through the draw wrappers on the
// OpenGL device (llvmpipe when headless), one draw call per quad, against the same quads in one draw,
// into the back buffer and into a texture target. Each GL run counts the calls into the driver a draw
// ("gl_calls_per_draw"). Instructions are counted under callgrind, whose figures a busy machine does not
// move: with LP_NUM_THREADS=0 (llvmpipe draws on the main thread) and
// --dump-after='c_D3DINTERFACE::Present*', each dump after the first holds one frame.

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "platform/gfx/NullGfxDevice.h"

#include "BenchGlSession.h"
#include "BenchNullSession.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int QUADS = 10000;
constexpr int STATE_SETS = 64;

// A draw path's state changes: most repeat what the previous draw set.
uint32_t StateValue(int nDraw, int nSet)
{
    return (nSet % 8 == 0) ? uint32_t(nDraw & 1) : uint32_t(nSet);
}

void BM_DirectStateSets(benchmark::State& state)
{
    CNullSession session;
    CGfxDevice* pDevice = GetD3DInterface()->GetDevice();
    int nDraw = 0;
    for (auto _ : state) {
        for (int i = 0; i < STATE_SETS; ++i)
            pDevice->SetRenderState(uint32_t(i), StateValue(nDraw, i));
        ++nDraw;
    }
    state.SetItemsProcessed(state.iterations() * STATE_SETS);
}

void BM_CachedStateSets(benchmark::State& state)
{
    CNullSession session;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    int nDraw = 0;
    for (auto _ : state) {
        for (int i = 0; i < STATE_SETS; ++i)
            pInterface->SetRenderState(uint32_t(i), StateValue(nDraw, i));
        ++nDraw;
    }
    state.SetItemsProcessed(state.iterations() * STATE_SETS);
}

// Six vertices (two triangles) of x, y, z, rhw per quad, on a grid.
std::vector<float> QuadVertices()
{
    std::vector<float> arrVertices;
    for (int i = 0; i < QUADS; ++i) {
        const float x = float(i % 100) * 2.5f, y = float(i / 100) * 2.5f;
        const float arrQuad[6][2] = {{x, y}, {x + 2, y}, {x, y + 2}, {x, y + 2}, {x + 2, y}, {x + 2, y + 2}};
        for (const auto& corner : arrQuad)
            arrVertices.insert(arrVertices.end(), {corner[0], corner[1], 0.5f, 1.0f});
    }
    return arrVertices;
}

constexpr int TARGET_EDGE = 256;

template <bool BATCHED, bool INTO_TEXTURE = false>
void BM_GlQuads(benchmark::State& state)
{
    CGlSession session;
    if (!session.IsReady()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_D3DTEXTURE* pTarget =
        INTO_TEXTURE ? pInterface->CreateRenderTarget(TARGET_EDGE, TARGET_EDGE, GFXFMT_A8R8G8B8, 1, 0) : nullptr;
    CGfxSurface* pBackBuffer = nullptr;
    pInterface->GetRenderTarget(&pBackBuffer);
    if (INTO_TEXTURE && (!pTarget || pInterface->SetRenderTarget(pTarget->m_pSurface) != GFX_OK)) {
        state.SkipWithError("no texture target");
        return;
    }
    const std::vector<float> arrVertices = QuadVertices();
    const auto DrawFrame = [&] {
        pInterface->BeginScene();
        pInterface->SetFVF(GFXFVF_XYZRHW);
        if (BATCHED) {
            pInterface->GetDevice()->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 2 * QUADS, arrVertices.data(), 16);
        } else {
            for (int i = 0; i < QUADS; ++i)
                pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 2, arrVertices.data() + size_t(i) * 24, 16);
        }
        pInterface->EndScene();
        pInterface->Present();
    };
    // The driver compiles its programs at their first use: a frame before the timing keeps that out.
    DrawFrame();
    const CGfxDevice::SUploadCounts before = pInterface->GetDevice()->GetUploadCounts();
    for (auto _ : state)
        DrawFrame();
    state.SetItemsProcessed(state.iterations() * QUADS);
    // Calls into the driver a draw: the state calls and the vertex uploads the device counts, and the draw.
    const CGfxDevice::SUploadCounts& after = pInterface->GetDevice()->GetUploadCounts();
    const double fDraws = double(state.iterations()) * (BATCHED ? 1 : QUADS);
    state.counters["gl_calls_per_draw"] =
        double(after.nStateCalls - before.nStateCalls + after.nBufferUploads - before.nBufferUploads) / fDraws + 1;
    if (pBackBuffer)
        pInterface->SetRenderTarget(pBackBuffer);
    if (pBackBuffer)
        pBackBuffer->Release();
    if (pTarget)
        pInterface->ReleaseTexture(pTarget, 0);
}

BENCHMARK(BM_DirectStateSets);
BENCHMARK(BM_CachedStateSets);
BENCHMARK(BM_GlQuads<true>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlQuads<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlQuads<true, true>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlQuads<false, true>)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "direct or batched vs engine",
                                   {{"state sets: direct / cached", "BM_DirectStateSets", "BM_CachedStateSets"},
                                    {"10000 quads: one draw / one wrapped draw each", "BM_GlQuads<true>",
                                     "BM_GlQuads<false>"},
                                    {"10000 quads into a texture: one draw / one wrapped draw each",
                                     "BM_GlQuads<true, true>", "BM_GlQuads<false, true>"}});
}
