// A small scene drawn through the whole frame on OpenGL (llvmpipe when headless) and compared with a
// stored picture: the sky colour, a line set through the user-interface layer, a raw mesh through an
// effect of the layer's format, and text of the default font.
#include "../D3DInterface/GlInterfaceFixture.h"
#include "common/StoredPicture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "enginecore/Misc/Matrix.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each channel may differ by this much; a few pixels (edges rasterised differently) may differ more.
constexpr int CHANNEL_TOLERANCE = 24;
constexpr size_t OUTLIERS_ALLOWED = 12;

const char* const VERTEX_COLOUR_EFFECT = R"(param matrix IN_WVPMatrix
technique RenderMain
pass
state CullMode 1
vertex
out vec4 vColour;
void main() { vColour = aColor; gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }
end
fragment
in vec4 vColour;
void main() { oColor = vec4(vColour.rgb, 1.0); }
end
endpass
endtechnique
)";

struct SVertex {
    float x, y, z;
    uint32_t nColour, nTangent;
    float arrUv[4];
};

SRawMesh* s_pMesh = nullptr;
SEffectHolder* s_pEffect = nullptr;

// The post-scene step: the mesh, then a caption.
void DrawMeshAndText(int)
{
    uint32_t nPasses = 0;
    if (EffectBegin(s_pEffect, 1, nPasses) == GFX_OK) {
        EffectSetMatrix(s_pEffect, 1, GetRenderer()->GetCameraViewProjMatrix());
        s_pEffect->m_pEffect->BeginPass(0);
        DrawRawMesh(0, *s_pMesh);
        s_pEffect->m_pEffect->EndPass();
        s_pEffect->m_pEffect->End();
    }
    const int arrRect[4] = {1, 1, 64, 32};
    DrawFontText2D(arrRect, "Q", 0xFFFFFF00, 0);
}

class CRenderedSceneTest : public CGlInterfaceTest {
protected:
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        InstallRendererModules();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::ofstream(m_dir.File("efx/colour.efx")) << VERTEX_COLOUR_EFFECT;
        // The data folder is set after the engine start, so no material shader is preloaded.
        SetEngineDataPaths("");
        c_D3DINTERFACE::InitEngine();
        SetEngineDataPaths(m_dir.Path().string().c_str());
    }
    void TearDown() override
    {
        if (!IsSkipped())
            c_D3DINTERFACE::Destroy();
        CGlInterfaceTest::TearDown();
    }
};

// A triangle standing on the origin, red to green to blue.
void BuildTriangle(SRawMesh& mesh)
{
    CreateRawMesh(3, 3, mesh, RAW_FVF_STATIC, 0);
    auto* pVertices = static_cast<SVertex*>(LockRawMesh(mesh));
    pVertices[0] = {-4, 0, 0, 0xFFFF0000, 0, {}};
    pVertices[1] = {4, 0, 0, 0xFF00FF00, 0, {}};
    pVertices[2] = {0, 0, 6, 0xFF0000FF, 0, {}};
    UnlockRawMesh(mesh);
    auto* pIndices = static_cast<uint16_t*>(LockRawMeshIndices(mesh));
    pIndices[0] = 0, pIndices[1] = 1, pIndices[2] = 2;
    UnlockRawMeshIndices(mesh);
}

TEST_F(CRenderedSceneTest, TheFrameMatchesTheStoredPicture)
{
    c_RENDERER* pRenderer = GetRenderer();
    ASSERT_NE(pRenderer, nullptr);
    c_ENTITY_CAMERA camera;
    camera.SetOrientationAndAspect({0, -14, 4, 0}, {0, 1, -0.1f, 0}, {0, 0, 1, 0}, 2.0f);
    SLineSet lines;
    lines.arrPoints = {-8, 0, 0, 8, 0, 0};
    AddUserInterfaceLines(&lines);
    SRawMesh mesh;
    BuildTriangle(mesh);
    s_pMesh = &mesh;
    s_pEffect = LoadEffect("colour.efx");
    ASSERT_NE(s_pEffect, nullptr);
    ASSERT_FALSE(s_pEffect->m_pEffect->IsFlatColour());
    pRenderer->m_pfnPostScene = DrawMeshAndText;

    m_pInterface->FrameUpdate(0);
    m_pInterface->BeginFrame(1);
    pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    pRenderer->SetFrameCamera(&camera);
    pRenderer->CommitFrame(1);
    m_pInterface->EndFrame();
    m_pInterface->PresentFrame();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    RemoveUserInterfaceLines(&lines);
    pRenderer->m_pfnPostScene = nullptr;
    DestroyRawMesh(mesh);
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();

    const std::string strReference = std::string(QM_TEST_SOURCE_DIR) + "/core/3dengineex/Renderer/RenderedScene.ppm";
    int nWidth = 0, nHeight = 0;
    const std::vector<uint32_t> arrExpected =
        StoredPictureOf(strReference, arrPixels, m_pInterface->m_nWidth, m_pInterface->m_nHeight, nWidth, nHeight);
    ASSERT_EQ(nWidth, m_pInterface->m_nWidth);
    ASSERT_EQ(arrExpected.size(), arrPixels.size());
    const size_t nOutliers = CountPictureOutliers(arrPixels, arrExpected, CHANNEL_TOLERANCE);
    EXPECT_LE(nOutliers, OUTLIERS_ALLOWED);
}

} // namespace
