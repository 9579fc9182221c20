// The renderer's frame commit on the null device: a frame whose scene draws 5,000 raw meshes through an
// effect (one pass, a matrix and a commit per draw, all through the state cache) against the same 5,000
// draws sent straight to the device.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "platform/gfx/NullGfxDevice.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int DRAWS = 5000;

// A single technique with a single pass, which is why DrawQueuedMeshes can select both by index 0.
// The parameter's name must stay the same as the one looked up there.
const char* const EFFECT = R"(param matrix IN_WVPMatrix
technique RenderMain
pass
vertex
void main() { gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }
end
fragment
void main() { oColor = vec4(1.0); }
end
endpass
endtechnique
)";

// Brings the engine up on a null device for one benchmark run and takes it down again. Both
// benchmarks use it, so they share the same device settings and the same one-triangle mesh.
class CRendererSession {
public:
    CRendererSession()
    {
        // The factory has to be in place before Create below, so that the interface gets the null
        // device. Recording is off for both benchmarks alike.
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            auto* pDevice = new CNullGfxDevice(params);
            pDevice->SetRecording(false);
            return pDevice;
        });
        InitEngineSettings();
        SetEngineDataPaths("");
        // Only the address matters, as a window handle that is not null; static storage keeps it
        // valid for every session.
        static int s_nWindow;
        c_D3DINTERFACE::Create(&s_nWindow, 64, 64, 0);
        InstallRendererModules();
        c_D3DINTERFACE::InitEngine();
        EngineVars().RenderWorkerEnabled = 0;
        std::string strError;
        m_pEffect.reset(CGfxEffect::Create(*GetD3DInterface()->GetDevice(), EFFECT, {}, strError));
        m_pEffect->SetStateManager(&GetEngineEffectStateManager());
        CreateRawMesh(3, 3, m_mesh, RAW_FVF_STATIC, 0);
        m_camera.SetOrientation({0, -10, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
    }
    ~CRendererSession()
    {
        // The mesh and the effect were created on the device, so they go before the interface that
        // holds it. The explicit reset is needed because the member would otherwise be destroyed
        // only after this body, when the device is gone.
        DestroyRawMesh(m_mesh);
        m_pEffect.reset();
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
    }

    std::unique_ptr<CGfxEffect> m_pEffect;
    SRawMesh m_mesh;
    c_ENTITY_CAMERA m_camera;
};

// The renderer's callback receives just an int, so the session reaches it through this pointer. It
// is set only while BM_CommitFrame runs.
CRendererSession* s_pSession = nullptr;

// Called by the renderer through m_pfnPostScene. The parameter lookup and the camera matrix are
// fetched once per frame; the loop holds only the work that is repeated for each draw.
void DrawQueuedMeshes(int)
{
    CGfxEffect& effect = *s_pSession->m_pEffect;
    const int nMatrix = effect.FindParameter("IN_WVPMatrix");
    const c_MATRIX mViewProjection = GetRenderer()->GetCameraViewProjMatrix();
    uint32_t nPasses = 0;
    effect.SetTechnique(0);
    effect.Begin(nPasses);
    effect.BeginPass(0);
    for (int i = 0; i < DRAWS; ++i) {
        // The matrix is the same every time, but it is set and committed again to charge each draw
        // with that cost. It changes inside an open pass, so the commit must stand between setting
        // it and drawing.
        effect.SetFloats(nMatrix, &mViewProjection.m[0][0], 16);
        effect.CommitChanges();
        DrawRawMesh(0, s_pSession->m_mesh);
    }
    effect.EndPass();
    effect.End();
}

void BM_CommitFrame(benchmark::State& state)
{
    CRendererSession session;
    s_pSession = &session;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    pRenderer->m_pfnPostScene = DrawQueuedMeshes;
    for (auto _ : state) {
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        pRenderer->SetFrameCamera(&session.m_camera);
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
    }
    // The renderer outlives this function's body by the length of the session's destructor, so the
    // hook and the pointer are cleared while the session is still whole.
    pRenderer->m_pfnPostScene = nullptr;
    s_pSession = nullptr;
}

void BM_DirectDraws(benchmark::State& state)
{
    CRendererSession session;
    CGfxDevice* pDevice = GetD3DInterface()->GetDevice();
    // The same vertex buffer that DrawRawMesh works from, taken out of the mesh so that both
    // benchmarks submit the same triangle.
    CGfxBuffer* pVertices = session.m_mesh.pShared->pBuffer;
    for (auto _ : state) {
        pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
        pDevice->BeginScene();
        for (int i = 0; i < DRAWS; ++i) {
            // Buffers are bound again for each draw, but no effect, matrix or state cache is
            // involved: three device calls per draw are the floor that the engine path is compared
            // with.
            pDevice->SetStreamSource(0, pVertices, 0, RAW_STATIC_STRIDE);
            pDevice->SetIndices(session.m_mesh.pIndices);
            pDevice->DrawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 0, 3, 0, 1);
        }
        pDevice->EndScene();
    }
}

} // namespace

BENCHMARK(BM_CommitFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDraws)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Here the ratio is expected below 1: 0.25 would mean that the engine's frame takes four times
    // as long as the bare device calls.
    return RunBenchmarksWithRatios(argc, argv, "direct vs engine",
                                   {{"5000 draws: direct / frame commit", "BM_DirectDraws", "BM_CommitFrame"}});
}
