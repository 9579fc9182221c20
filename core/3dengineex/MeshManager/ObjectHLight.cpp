/*
 * Gathers placed light-shaft sprites in one shared list and draws them as star-shaped quads shaded
 * for the camera. An object parses its sizes from its name once; RenderStamp then appends a scaled
 * instance to s_hlights. RenderHLights groups the list by texture, stores the sun and camera
 * there, and runs the technique, whose DrawInstances callback writes each sprite into the batch.
 * The effect and the vertex buffer have to exist before that. Drawing leaves the list filled, so
 * ClearHLights has to run between frames.
 */
#include "3dengineex/MeshManager/ObjectHLight.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* HLIGHT_EFFECT = "hlight.efx";
// Both limits are whole sprites: 1536 is 32 * 48 and 1488 is 31 * 48. Change them together with
// HLIGHT_VERTICES_PER_SPRITE.
constexpr uint32_t HLIGHT_BUFFER_VERTICES = 1536;
constexpr uint32_t HLIGHT_FLUSH_AT = 1488;
constexpr float STAR_STEP = 0.3926991f;  // pi / 8

struct SHLightState {
    SEffectHolder* pEffect = nullptr;
    int nMain = 0, nRestore = 0, nTexture = 0;
    SSpriteSceneParameters scene;
    CSpriteBatch batch{sizeof(SHLightVertex), HLIGHT_BUFFER_VERTICES, GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX1,
                       HLIGHT_FLUSH_AT};
    std::vector<SHLightInstance> arrInstances;
    c_VECTOR vSun{}, vCamera{};
};

SHLightState s_hlights;

c_VECTOR Transform(const c_VECTOR& p, const c_MATRIX& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2], 0.0f};
}

uint32_t GreyOf(float fIntensity)
{
    // The clamp keeps a factor rounded slightly above 1 from carrying into the neighbouring colour
    // byte. An intensity of 0.5 gives 127, so 0x7F7F7F.
    const uint32_t n = uint32_t(std::clamp(int(fIntensity * 255.0f), 0, 255));
    return n << 16 | n << 8 | n;
}

void DrawInstances()
{
    // Takes no arguments because it runs as the technique's callback; vSun and vCamera must be set
    // in s_hlights beforehand. A sprite that gets no room from Reserve is skipped, and the closing
    // Flush submits what is still pending.
    for (const SHLightInstance& instance : s_hlights.arrInstances) {
        uint8_t* pOut = s_hlights.batch.Reserve(instance.pTexture, HLIGHT_VERTICES_PER_SPRITE);
        if (pOut) {
            SHLightVertex arrVertices[HLIGHT_VERTICES_PER_SPRITE];
            BuildHLightVertices(instance, s_hlights.vSun, s_hlights.vCamera, arrVertices);
            std::memcpy(pOut, arrVertices, sizeof(arrVertices));
        }
    }
    s_hlights.batch.Flush();
}

} // namespace

c_OBJECT_HLIGHT::c_OBJECT_HLIGHT(const char* szName) : c_OBJECT_SPRITE(szName, HLIGHT_PREFIX)
{
    if (!m_bNamed)
        return;
    if (std::sscanf(m_strSizes.c_str(), ":%i:%i:%f", &m_nWidth, &m_nLength, &m_fOffset) != 3)
        REPORT_ERROR(nullptr);
    // The box is a cube, so it need not follow the sun: ":100:400:50" gives x and y from -400 to
    // 400 and z from -350 to 450.
    const float m = float(std::max(m_nWidth, m_nLength));
    m_box = {{-m, -m, m_fOffset - m, 0}, {m, m, m_fOffset + m, 0}};
}

void c_OBJECT_HLIGHT::RenderStamp(const c_MATRIX& mWorld)
{
    float s = 1.0f;
    if (!PlaceInstance(mWorld, m_box, s))
        return;
    // Width and length take the scale s, while the offset is added to world z unscaled.
    AddHLightInstance({m_pTexture, -1, mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2] + m_fOffset, 0.0f,
                       float(m_nWidth) * s, float(m_nLength) * s});
}

void InitHLights()
{
    LoadHLightEffect();
    s_hlights.batch.CreateBuffer();
}

void LoadHLightEffect()
{
    SHLightState& state = s_hlights;
    // The technique and parameter handles belong to this effect, so they are looked up again at
    // every load; the batch comes last because it needs the texture handle.
    state.pEffect = LoadEffect(HLIGHT_EFFECT);
    state.nMain = GetEffectTechnique(state.pEffect, "RenderMain", 1, HLIGHT_EFFECT);
    state.nRestore = GetEffectTechnique(state.pEffect, "RenderMainRestore", 1, HLIGHT_EFFECT);
    state.scene.Load(state.pEffect);
    state.nTexture = GetEffectParameter(state.pEffect, "IN_HLightTexture", 1);
    state.batch.SetEffect(state.pEffect, state.nTexture);
}

void HLightsOnResetDevice()
{
    s_hlights.batch.CreateBuffer();
}

void ReleaseHLights()
{
    s_hlights.batch.ReleaseBuffer();
    s_hlights.arrInstances.clear();
    s_hlights.pEffect = nullptr;
}

void ClearHLights()
{
    s_hlights.arrInstances.clear();
}

void AddHLightInstance(const SHLightInstance& instance)
{
    s_hlights.arrInstances.push_back(instance);
}

int GetHLightCount()
{
    return int(s_hlights.arrInstances.size());
}

int GetHLightDrawCount()
{
    return s_hlights.batch.GetDrawCount();
}

void RenderHLights()
{
    SHLightState& state = s_hlights;
    c_RENDERER* pRenderer = GetRenderer();
    if (state.arrInstances.empty() || !pRenderer)
        return;
    // Pointer order means nothing in itself; it only brings equal textures together so they can
    // share a draw call. The stable sort keeps the order of addition within a texture.
    std::stable_sort(state.arrInstances.begin(), state.arrInstances.end(),
                     [](const SHLightInstance& a, const SHLightInstance& b) { return a.pTexture < b.pTexture; });
    state.scene.Apply(state.pEffect);
    // Without a level manager the shafts stand along the world's z axis.
    state.vSun = GetLevelManager() ? *GetSunDirection() : c_VECTOR{0, 0, 1, 0};
    state.vCamera = pRenderer->GetCameraPosition();
    RunSpriteTechnique(state.pEffect, state.nMain, state.nRestore, DrawInstances);
}

void BuildHLightVertices(const SHLightInstance& instance, const c_VECTOR& vSun, const c_VECTOR& vCamera,
                         SHLightVertex arrOut[HLIGHT_VERTICES_PER_SPRITE])
{
    const float h = instance.fWidth * 0.5f, L = instance.fLength;
    // Each corner is x, y, z, u, v: the quad runs from z = 0 down to -L, with v growing from 0 to
    // 1 along it.
    const float arrCorners[4][5] = {{-h, 0, 0, 0, 0}, {h, 0, 0, 1, 0}, {h, 0, -L, 1, 1}, {-h, 0, -L, 0, 1}};
    c_MATRIX B;
    MatrixFromDirUp(B, vSun, c_VECTOR{1, 0, 0, 0});
    static const int s_arrOrder[6] = {0, 1, 3, 1, 2, 3};
    // Eight steps of pi / 8 cover only half a turn, which is enough because each quad extends to
    // both sides of the axis.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * STAR_STEP, c = std::cos(a), s = std::sin(a);
        const c_VECTOR n = Transform({-s, c, 0, 0}, B);
        SHLightVertex arrQuad[4];
        for (int i = 0; i < 4; ++i) {
            const float* p = arrCorners[i];
            const c_VECTOR local{p[0] * c, p[0] * s, p[2], 0};
            const c_VECTOR w = Transform(local, B);
            const c_VECTOR world{w.x + instance.x, w.y + instance.y, w.z + instance.z, 0};
            const c_VECTOR toCorner{world.x - vCamera.x, world.y - vCamera.y, world.z - vCamera.z, 0};
            const float fLength = VectorLength3(toCorner);
            // Cosine of the angle between the view ray and the quad's normal, taken per corner; a
            // ray 60 degrees off the normal gives 0.5, grey 127. A camera exactly on the corner
            // gives 0 instead of a division by zero. The sign is dropped below, so both faces
            // shade alike.
            const float fDot = fLength > 0.0f
                                   ? (toCorner.x * n.x + toCorner.y * n.y + toCorner.z * n.z) / fLength
                                   : 0.0f;
            arrQuad[i] = {world.x, world.y, world.z, GreyOf(std::fabs(fDot)), p[3], p[4]};
        }
        for (int i = 0; i < 6; ++i)
            arrOut[k * 6 + i] = arrQuad[s_arrOrder[i]];
    }
}
