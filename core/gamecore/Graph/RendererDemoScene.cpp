#include "gamecore/Graph/RendererDemoScene.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/Matrix.h"
#include "gamecore/Graph/AnimatedFigure.h"
#include "gamecore/Session/Session.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

// The demo level's models around the centre: name (with a texture exchange for a copy), place, turn.
struct SDemoPlacement {
    const char* szModel;
    float x, y, fTurn;
};
// An object placed by a world matrix: each frame it queues its meshes into their materials, as their
// owner: it casts and receives the sun's shadow and either lights the lights of its object or casts the
// stencil shadows of the lights near it (a lamp stands in its own light).
class CObjectStamp : public c_ENTITY {
public:
    CObjectStamp(c_OBJECT* pObject, const SDemoPlacement& place, bool bHoldsLight)
        : c_ENTITY(ENTITY_MODEL), m_pObject(pObject), m_place(place)
    {
        m_nFlags |= OWNER_CASTS_SUN_SHADOW | OWNER_RECEIVES_SHADOW | (bHoldsLight ? ENTITY_LIGHTS_ON : OWNER_CASTS_STENCIL_SHADOW);
    }
    const SDemoPlacement& GetPlace() const { return m_place; }
    void SetWorld(const c_MATRIX& mWorld) { m_mWorld = mWorld; }
    // The object is freed with the device's resources, which a load still running would miss.
    ~CObjectStamp() override
    {
        m_pObject->WaitUntilLoaded();
        m_pObject->Release();
    }
    void UpdateVisibility(int) override { m_pObject->RenderInstance(m_mWorld, this, s_arrNoneHidden); }

private:
    static inline const std::vector<std::string> s_arrNoneHidden;
    c_OBJECT* m_pObject;
    SDemoPlacement m_place;
};

// The lamp holds its light in its model file.
constexpr const char* DEMO_LAMP_MODEL = "Lamp.vdf";
constexpr SDemoPlacement DEMO_PLACEMENTS[] = {
    {"House.vdf", -18, 12, 0.3f},   {"Wall.vdf", -2, 24, 0},       {"Wall.vdf", 18, 24, 0},
    {"Tree1.vdf", 18, 10, 0},       {"Tree2.vdf", 28, -6, 0.5f},  {"Tree3.vdf", -28, -6, 1.0f},
    {DEMO_LAMP_MODEL, -6, -10, 0},  {"Crate.vdf", 6, -16, 0.2f},  {"Crate.vdf", 10, -17, -0.1f},
    {"Crate.vdf", 8, -13, 0.7f},    {"Chest.vdf", -12, -16, 0.4f}, {"Knight.vdf", 20, -14, 2.4f},
    {"Hero.vdf", 15, -22, 2.2f},    {"SwordLying.vdf", -19, -20, 1.2f}, {"Shield.vdf", -22, -14, 0.8f},
    {"Signpost1.vdf", -2, -24, 0.5f}, {"Boulder.vdf", 28, 12, 0.3f}, {"Herb.vdf", -8, -21, 0},
    {"Signpost2.vdf", 24, 20, 2.0f}, {"Helmet.vdf", -15, -22, 0}, {"Coin.vdf", -11, -21, 0},
    {"Banner.vdf", 2, -12, 0.4f},    {"Screen.vdf", -14, -4, 0.2f},
};
// Light shafts over the lamp (the sprite's start stands above the lamp's origin) and a small fir forest
// of instanced trees north-east of the centre, in rows.
constexpr SDemoPlacement DEMO_LAMP_LIGHT{"HLGH::Lights/Shaft.dds:3:6:4", -6, -10, 0};
constexpr const char* DEMO_FOREST_TREE = "TREE::Trees/Fir.dds:4:8";
constexpr int DEMO_FOREST_ROWS = 4, DEMO_FOREST_COLUMNS = 6;
constexpr float DEMO_FOREST_X = 26.0f, DEMO_FOREST_Y = 26.0f, DEMO_FOREST_STEP = 7.0f;
// A copy of the crate with metal in place of wood, asked for once the crate has loaded.
constexpr const char* DEMO_METAL_CRATE = "Crate.vdf:demo_wood.dds|demo_metal.dds";
constexpr float DEMO_MODEL_SCALE = 2.5f;
// Where the animated figure stands beside the centre (its file is not a placement's model).
constexpr SDemoPlacement DEMO_FIGURE_PLACE{nullptr, -7, -9, 3.3f};

struct SDemoScene {
    std::vector<std::unique_ptr<CObjectStamp>> arrStamps;
    SLineSet grid;
    SLineSet axes[3];
    SRawMesh arrCubes[2];
    c_MATRIX arrCubeWorld[2];
    SEffectHolder* pDebugEffect = nullptr;
    std::unique_ptr<CAnimatedFigure> pFigure;
    int nFrame = 0;
    c_VECTOR vCentre{0, 0, 0, 0};
    bool bPlaced = false;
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

// Scaled, turned about z by fTurn radians, then moved to (x, y, z).
c_MATRIX Placement(float x, float y, float z, float fTurn)
{
    c_MATRIX m = Translation(x, y, z);
    const float c = std::cos(fTurn) * DEMO_MODEL_SCALE, s = std::sin(fTurn) * DEMO_MODEL_SCALE;
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    m.m[2][2] = DEMO_MODEL_SCALE;
    return m;
}

// Stamps of one object name at several places (the mesh manager shares the object).
void PlaceStampsOf(SDemoScene& scene, const std::vector<SDemoPlacement>& arrPlaces)
{
    for (const SDemoPlacement& placement : arrPlaces) {
        if (c_OBJECT* pObject = c_MESH_MANAGER::GetObject(placement.szModel))
            scene.arrStamps.push_back(std::make_unique<CObjectStamp>(pObject, placement, false));
    }
}

std::vector<SDemoPlacement> ForestPlaces()
{
    std::vector<SDemoPlacement> arrPlaces;
    for (int nRow = 0; nRow < DEMO_FOREST_ROWS; ++nRow) {
        for (int nColumn = 0; nColumn < DEMO_FOREST_COLUMNS; ++nColumn) {
            // Every other row is shifted by half a step, so the trees do not stand in lines.
            const float x = DEMO_FOREST_X + DEMO_FOREST_STEP * (float(nColumn) + 0.5f * float(nRow % 2));
            arrPlaces.push_back({DEMO_FOREST_TREE, x, DEMO_FOREST_Y + DEMO_FOREST_STEP * float(nRow), 0});
        }
    }
    return arrPlaces;
}

void PlaceDemoModels(SDemoScene& scene)
{
    c_OBJECT* pCrate = nullptr;
    for (const SDemoPlacement& placement : DEMO_PLACEMENTS) {
        c_OBJECT* pObject = c_MESH_MANAGER::GetObject(placement.szModel);
        if (!pObject)
            continue;
        if (std::strcmp(placement.szModel, "Crate.vdf") == 0)
            pCrate = pObject;
        const bool bHoldsLight = std::strcmp(placement.szModel, DEMO_LAMP_MODEL) == 0;
        scene.arrStamps.push_back(std::make_unique<CObjectStamp>(pObject, placement, bHoldsLight));
    }
    PlaceStampsOf(scene, {DEMO_LAMP_LIGHT});
    PlaceStampsOf(scene, ForestPlaces());
    if (!pCrate)
        return;
    pCrate->WaitUntilLoaded();
    if (c_OBJECT* pMetal = c_MESH_MANAGER::GetObject(DEMO_METAL_CRATE))
        scene.arrStamps.push_back(
            std::make_unique<CObjectStamp>(pMetal, SDemoPlacement{DEMO_METAL_CRATE, 2, -20, 0.9f}, false));
}

// The grid and the axes around the centre.
void PlaceLines(SDemoScene& scene)
{
    const c_VECTOR& c = scene.vCentre;
    const float fExtent = float(GRID_HALF) * GRID_STEP;
    scene.grid.arrPoints.clear();
    for (int i = -GRID_HALF; i <= GRID_HALF; ++i) {
        const float f = float(i) * GRID_STEP;
        const float arrLines[12] = {c.x + f,       c.y - fExtent, c.z, c.x + f,       c.y + fExtent, c.z,
                                    c.x - fExtent, c.y + f,       c.z, c.x + fExtent, c.y + f,       c.z};
        scene.grid.arrPoints.insert(scene.grid.arrPoints.end(), arrLines, arrLines + 12);
    }
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        SLineSet& axis = scene.axes[nAxis];
        axis.arrPoints = {c.x, c.y, c.z + 0.05f, c.x, c.y, c.z + 0.05f};
        axis.arrPoints[3 + nAxis] += 20.0f;
    }
}

// Both cubes stand beside the centre, where the followed unit stands in view of the camera.
void PlaceCubes(SDemoScene& scene)
{
    const c_VECTOR& c = scene.vCentre;
    scene.arrCubeWorld[0] = Translation(c.x, c.y + 14.0f, c.z + 4.0f);
    scene.arrCubeWorld[1] = Translation(c.x + 12.0f, c.y - 6.0f, c.z + 2.5f);
}

// The models around the centre.
void PlaceStamps(SDemoScene& scene)
{
    const c_VECTOR& c = scene.vCentre;
    for (const auto& pStamp : scene.arrStamps) {
        const SDemoPlacement& place = pStamp->GetPlace();
        pStamp->SetWorld(Placement(c.x + place.x, c.y + place.y, c.z, place.fTurn));
    }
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
    const float arrGrey[4] = {0.3f, 0.35f, 0.3f, 1.0f};
    std::memcpy(scene.grid.arrColour, arrGrey, sizeof(arrGrey));
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        for (int c = 0; c < 3; ++c)
            scene.axes[nAxis].arrColour[c] = c == nAxis ? 1.0f : 0.0f;
    }
    PlaceLines(scene);
    AddUserInterfaceLines(&scene.grid);
    for (const SLineSet& axis : scene.axes)
        AddUserInterfaceLines(&axis);
    BuildCube(scene.arrCubes[0], 4.0f, 0xFFD04020);
    BuildCube(scene.arrCubes[1], 2.5f, 0xFF2080D0);
    PlaceCubes(scene);
    scene.pDebugEffect = LoadEffect("debug.efx");
    PlaceDemoModels(scene);
    PlaceStamps(scene);
    scene.pFigure = std::make_unique<CAnimatedFigure>();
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

bool IsRendererDemoSceneBuilt()
{
    return s_pScene != nullptr;
}

void PrepareRendererDemoFrame(int nFrame, const c_VECTOR& vCentre)
{
    if (!s_pScene)
        CreateRendererDemoScene();
    if (!s_pScene)
        return;
    SDemoScene& scene = *s_pScene;
    scene.nFrame = nFrame;
    // The scene stays where the first frame's subject stood: the followed unit walks out of it instead of
    // carrying it along.
    if (!scene.bPlaced) {
        scene.bPlaced = true;
        scene.vCentre = vCentre;
        PlaceLines(scene);
        PlaceCubes(scene);
        PlaceStamps(scene);
    }
    if (c_RENDERER* pRenderer = GetRenderer()) {
        for (const auto& pStamp : scene.arrStamps)
            pRenderer->AddEntity(pStamp.get());
        const c_VECTOR& c = scene.vCentre;
        scene.pFigure->Pose(GetSession().m_nGameTurn,
                            Placement(c.x + DEMO_FIGURE_PLACE.x, c.y + DEMO_FIGURE_PLACE.y, c.z, DEMO_FIGURE_PLACE.fTurn));
        pRenderer->AddEntity(scene.pFigure.get());
    }
}
