#include "gamecore/Graph/RendererDemoScene.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/Matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int GRID_HALF = 10;
constexpr float GRID_STEP = 4.0f;

// One static vertex of the 36-byte mesh format, the colour in the packed-normal slot.
struct SDebugVertex {
    float x, y, z;
    uint32_t nColour;
    uint32_t nTangent;
    float u0, v0, u1, v1;
};
static_assert(sizeof(SDebugVertex) == RAW_STATIC_STRIDE);

struct SDemoScene {
    c_ENTITY_CAMERA camera;
    SLineSet grid;
    SLineSet axes[3];
    SRawMesh arrCubes[2];
    c_MATRIX arrCubeWorld[2];
    SEffectHolder* pDebugEffect = nullptr;
    int nFrame = 0;
};

std::unique_ptr<SDemoScene> s_pScene;

// A cube of edge 2 x fHalf about the origin, each face in a shade of the colour.
void BuildCube(SRawMesh& mesh, float fHalf, uint32_t nColour)
{
    CreateRawMesh(36, 24, mesh, RAW_FVF_STATIC, 0);
    auto* pVertices = static_cast<SDebugVertex*>(LockRawMesh(mesh));
    auto* pIndices = static_cast<uint16_t*>(LockRawMeshIndices(mesh));
    if (pVertices && pIndices) {
        static const int s_arrFaces[6][4][3] = {
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        };
        static const float s_arrShades[6] = {1.0f, 0.35f, 0.6f, 0.75f, 0.85f, 0.5f};
        for (int f = 0; f < 6; ++f) {
            const float fShade = s_arrShades[f];
            const uint32_t nShaded = 0xFF000000 | uint32_t(float((nColour >> 16) & 255) * fShade) << 16 |
                                     uint32_t(float((nColour >> 8) & 255) * fShade) << 8 |
                                     uint32_t(float(nColour & 255) * fShade);
            for (int v = 0; v < 4; ++v) {
                const int* p = s_arrFaces[f][v];
                pVertices[f * 4 + v] = {float(p[0]) * fHalf, float(p[1]) * fHalf, float(p[2]) * fHalf, nShaded, 0,
                                        0, 0, 0, 0};
            }
            const uint16_t nBase = uint16_t(f * 4);
            const uint16_t arrQuad[6] = {nBase, uint16_t(nBase + 1), uint16_t(nBase + 2),
                                         nBase, uint16_t(nBase + 2), uint16_t(nBase + 3)};
            std::memcpy(pIndices + f * 6, arrQuad, sizeof(arrQuad));
        }
    }
    if (pVertices)
        UnlockRawMesh(mesh);
    if (pIndices)
        UnlockRawMeshIndices(mesh);
}

c_MATRIX Translation(float x, float y, float z)
{
    c_MATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Drawn by the renderer after the scene: the debug meshes, then the caption.
void DrawDemoScene(int)
{
    SDemoScene& scene = *s_pScene;
    c_RENDERER* pRenderer = GetRenderer();
    const int nTechnique = GetEffectTechnique(scene.pDebugEffect, "RenderMain", 1, "debug.efx");
    const int nMatrix = GetEffectParameter(scene.pDebugEffect, "IN_WVPMatrix", 1);
    uint32_t nPasses = 0;
    if (pRenderer && nTechnique && EffectBegin(scene.pDebugEffect, nTechnique, nPasses) == GFX_OK) {
        CGfxEffect& effect = *scene.pDebugEffect->m_pEffect;
        const c_MATRIX mViewProjection = pRenderer->GetCameraViewProjMatrix();
        for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
            effect.BeginPass(nPass);
            for (int i = 0; i < 2; ++i) {
                c_MATRIX mWorldViewProjection;
                MatrixMultiply(mWorldViewProjection, mViewProjection, scene.arrCubeWorld[i]);
                EffectSetMatrix(scene.pDebugEffect, nMatrix, mWorldViewProjection);
                effect.CommitChanges();
                DrawRawMesh(0, scene.arrCubes[i]);
            }
            effect.EndPass();
        }
        effect.End();
    }
    char szCaption[96];
    std::snprintf(szCaption, sizeof(szCaption), "Quellmoor renderer - frame %d", scene.nFrame);
    const int arrRect[4] = {8, 8, GetScreenWidth(), GetScreenHeight()};
    DrawFontText2D(arrRect, szCaption, 0xFFFFFFFF, 0);
}

} // namespace

void CreateRendererDemoScene()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    s_pScene = std::make_unique<SDemoScene>();
    SDemoScene& scene = *s_pScene;
    // Above the south edge of the two demo levels (640 x 320 units from the origin), looking north-east
    // over the lava pool of the east level.
    const c_VECTOR vPosition{250.0f, -150.0f, 170.0f, 0.0f};
    const c_VECTOR vDirection{220.0f, 360.0f, -200.0f, 0.0f};
    scene.camera.SetOrientationAndAspect(vPosition, vDirection, c_VECTOR{0, 0, 1, 0},
                                         float(GetScreenWidth()) / float(std::max(1, GetScreenHeight())));
    const float fExtent = float(GRID_HALF) * GRID_STEP;
    for (int i = -GRID_HALF; i <= GRID_HALF; ++i) {
        const float f = float(i) * GRID_STEP;
        const float arrLines[12] = {f, -fExtent, 0, f, fExtent, 0, -fExtent, f, 0, fExtent, f, 0};
        scene.grid.arrPoints.insert(scene.grid.arrPoints.end(), arrLines, arrLines + 12);
    }
    const float arrGrey[4] = {0.3f, 0.35f, 0.3f, 1.0f};
    std::memcpy(scene.grid.arrColour, arrGrey, sizeof(arrGrey));
    AddUserInterfaceLines(&scene.grid);
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        SLineSet& axis = scene.axes[nAxis];
        axis.arrPoints = {0, 0, 0.05f, 0, 0, 0.05f};
        axis.arrPoints[3 + nAxis] += 20.0f;
        for (int c = 0; c < 3; ++c)
            axis.arrColour[c] = c == nAxis ? 1.0f : 0.0f;
        AddUserInterfaceLines(&axis);
    }
    BuildCube(scene.arrCubes[0], 4.0f, 0xFFD04020);
    BuildCube(scene.arrCubes[1], 2.5f, 0xFF2080D0);
    scene.arrCubeWorld[0] = Translation(0.0f, 0.0f, 4.0f);
    scene.arrCubeWorld[1] = Translation(12.0f, -6.0f, 2.5f);
    scene.pDebugEffect = LoadEffect("debug.efx");
    pRenderer->m_pfnPostScene = DrawDemoScene;
}

void DestroyRendererDemoScene()
{
    if (!s_pScene)
        return;
    if (c_RENDERER* pRenderer = GetRenderer())
        pRenderer->m_pfnPostScene = nullptr;
    RemoveUserInterfaceLines(&s_pScene->grid);
    for (const SLineSet& axis : s_pScene->axes)
        RemoveUserInterfaceLines(&axis);
    for (SRawMesh& mesh : s_pScene->arrCubes)
        DestroyRawMesh(mesh);
    s_pScene.reset();
}

void PrepareRendererDemoFrame(int nFrame)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!s_pScene || !pRenderer)
        return;
    s_pScene->nFrame = nFrame;
    pRenderer->SetFrameCamera(&s_pScene->camera);
}
