// The light map pass: the dynamic light that falls on the ground, drawn top-down into the 512 x 512 light
// map over the map area of the frame's terrain nodes (the fog map's area): the footprints of omni and
// spot lights (only while stencil or map shadows do not light the scene instead), the flickering glow
// of lava cells and, on the high preset, soft light under vegetation. Each kind is one draw from memory.
#include "3dengineex/Renderer/LightMapPass.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainRayQueries.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/TopDownMaps.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Has to be a power of two, because LatticeOf wraps cell numbers with a bit mask of NOISE_SIZE -
// 1.
constexpr int NOISE_SIZE = 256;
// Shifts coordinates above zero, where the cast to int rounds down as floor would. Being a
// multiple of 256, it leaves the wrapped cell number unchanged.
constexpr float NOISE_OFFSET = 4096.0f;
// Lights with this entity flag stay out of the light map.
constexpr uint32_t LIGHT_FLAG_NO_LIGHTMAP = 0x4;
constexpr int LIGHT_OMNI = 0;
constexpr int LIGHT_SPOT = 1;
constexpr int WATER_LAVA = 1;
// Draw units between two altitude samples of a terrain.
constexpr float UNITS_PER_SAMPLE = 10.0f;

// One light-map vertex: map clip position, the light's colour and weights, the footprint's texture
// coordinate.
struct SLightMapVertex {
    float x, y, z;
    uint32_t nDiffuse, nSpecular;
    float u, v;
};
// 12 bytes of position, 8 of colours and 8 of texture coordinates; LIGHT_MAP_FVF describes the
// same layout, and the draw uses the size as stride.
static_assert(sizeof(SLightMapVertex) == 28);
constexpr uint32_t LIGHT_MAP_FVF = GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_SPECULAR | GFXFVF_TEX1;

// Kept from frame to frame, so a steady scene allocates nothing.
std::vector<SLightMapVertex> s_arrVertices;
// The ambient blobs' vertices (position, one texture coordinate pair), filled by the material queues.
std::vector<float> s_arrAmbientVertices;
constexpr uint32_t AMBIENT_FVF = GFXFVF_XYZ | GFXFVF_TEX1;

// p is a shuffled list of 0..255 and g holds one gradient per entry. Both repeat their first 258
// entries after the first 256, so a sum of two indices needs no wrapping.
struct SNoiseTables {
    int p[NOISE_SIZE * 2 + 2];
    float g[NOISE_SIZE * 2 + 2][3];
};

const SNoiseTables& NoiseTables()
{
    // Built once, on first use, from a fixed seed, so the noise is the same in each run.
    static const SNoiseTables s_tables = [] {
        SNoiseTables t{};
        uint32_t nState = 4660;
        const auto next = [&nState] {
            // A linear congruential generator; the result takes bits 16 to 30 and lies in
            // 0..32767.
            nState = nState * 214013u + 2531011u;
            return int((nState >> 16) & 0x7FFF);
        };
        for (int i = 0; i < NOISE_SIZE; ++i) {
            t.p[i] = i;
            // The remainder 0..511 becomes -256..255, which gives components from -1 to just under
            // 1 before the vector is normalised. A zero vector is left as it is.
            for (float& c : t.g[i])
                c = float(next() % (NOISE_SIZE * 2) - NOISE_SIZE) / float(NOISE_SIZE);
            const float fLength = std::sqrt(t.g[i][0] * t.g[i][0] + t.g[i][1] * t.g[i][1] + t.g[i][2] * t.g[i][2]);
            if (fLength > 0.0f) {
                for (float& c : t.g[i])
                    c /= fLength;
            }
        }
        // Entries are only swapped, so p stays a permutation and each of the 256 gradients remains
        // reachable.
        for (int i = NOISE_SIZE - 1; i > 0; --i)
            std::swap(t.p[i], t.p[next() % NOISE_SIZE]);
        for (int i = 0; i < NOISE_SIZE + 2; ++i) {
            t.p[NOISE_SIZE + i] = t.p[i];
            std::copy(t.g[i], t.g[i] + 3, t.g[NOISE_SIZE + i]);
        }
        return t;
    }();
    return s_tables;
}

struct SLattice {
    int b0, b1;
    float r0, r1, s;
};

// For 3.25, t is 4099.25 and n is 4099, so b0 = 3, b1 = 4, r0 = 0.25 and r1 = -0.75. The smooth
// weight s is 0.0625 * 2.5 = 0.156; its slope is zero at both ends, which hides the cell borders.
SLattice LatticeOf(float f)
{
    const float t = f + NOISE_OFFSET;
    const int n = int(t);
    SLattice l;
    l.b0 = n & (NOISE_SIZE - 1);
    l.b1 = (l.b0 + 1) & (NOISE_SIZE - 1);
    l.r0 = t - float(n);
    l.r1 = l.r0 - 1.0f;
    l.s = l.r0 * l.r0 * (3.0f - 2.0f * l.r0);
    return l;
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

float Dot(const float* g, float x, float y, float z)
{
    return g[0] * x + g[1] * y + g[2] * z;
}

uint32_t Argb(float a, float r, float g, float b)
{
    // Clamped before scaling so that a bright light cannot spill into the next channel; the
    // fraction is cut off, so 0.5 gives 127.
    const auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Appends a vertex at a world (x, y), mapped into the map's clip square.
void AppendVertex(const c_VECTOR& vArea, float x, float y, uint32_t nDiffuse, uint32_t nSpecular, float u, float v)
{
    // vArea holds the corner in x and y and one over the size in z and w. With a corner at 100 and
    // z = 1/512, x = 356 maps to 2 * 256 / 512 - 1 = 0, the middle. The y axis is flipped because
    // clip space points up.
    s_arrVertices.push_back({2.0f * (x - vArea.x) * vArea.z - 1.0f, -(2.0f * (y - vArea.y) * vArea.w - 1.0f), 0.5f,
                             nDiffuse, nSpecular, u, v});
}

// Two triangles over the rectangle, texture coordinates 0..1 across it.
void AppendQuad(const c_VECTOR& vArea, float x0, float y0, float x1, float y1, uint32_t nDiffuse, uint32_t nSpecular)
{
    const float arrCorners[6][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y0, 1, 0},
                                    {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (const auto& c : arrCorners)
        AppendVertex(vArea, c[0], c[1], nDiffuse, nSpecular, c[2], c[3]);
}

// The ground height under a point: the first terrain of the frame that holds it, else the point's own.
float GroundUnder(const std::vector<c_LEVEL_TERRAIN*>& arrTerrains, const c_VECTOR& vPoint)
{
    for (const c_LEVEL_TERRAIN* pTerrain : arrTerrains) {
        // The point is taken relative to the terrain's origin, and the height is moved back to
        // world space below. The upper bounds are exclusive: 64 samples cover 0 up to but not
        // including 640.
        const float x = vPoint.x - pTerrain->m_mWorld.m[3][0], y = vPoint.y - pTerrain->m_mWorld.m[3][1];
        if (x >= 0.0f && y >= 0.0f && x < float(pTerrain->m_nSamplesX) * UNITS_PER_SAMPLE &&
            y < float(pTerrain->m_nSamplesY) * UNITS_PER_SAMPLE)
            return pTerrain->GetHeightBilinear(x, y) + pTerrain->m_mWorld.m[3][2];
    }
    // With the point's own height as ground, a light outside the terrains gets height 0 and so
    // loses no strength to altitude.
    return vPoint.z;
}

void AppendOmniFootprint(const c_ENTITY_LIGHT& light, const c_VECTOR& vArea, float h, float R)
{
    // A light below the ground leaves no footprint.
    if (h < 0.0f)
        return;
    // The half side shrinks by the light's height: R = 20 at height 5 gives 15. At height R or
    // more it is 0 and the quad has no area. R must be above zero, which DrawLightFootprints
    // ensures.
    const float D = (1.0f - std::min(h / R, 1.0f)) * R;
    const c_VECTOR& p = light.m_vLightPosition;
    const float* c = light.m_afColour;
    AppendQuad(vArea, p.x - D, p.y - D, p.x + D, p.y + D, Argb(0.0f, c[0], c[1], c[2]), Argb(1.0f, 0.1f, 0.1f, 0.1f));
}

c_VECTOR Cross(const c_VECTOR& a, const c_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

c_VECTOR NormalisedOrZero(const c_VECTOR& v)
{
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged, so parallel inputs to Cross cause no division by zero.
    return fLength > 0.0f ? c_VECTOR{v.x / fLength, v.y / fLength, v.z / fLength, 0.0f} : v;
}

void AppendSpotFootprint(const c_ENTITY_LIGHT& light, const std::vector<c_LEVEL_TERRAIN*>& arrTerrains,
                         const c_VECTOR& vArea, float h, float R)
{
    // Beyond a right angle the sine would shrink again and the corner rays would close up.
    const float fAngle = std::min(light.m_fConeAngle, PI / 2.0f);
    const c_VECTOR& d = light.m_vDirection;
    // The angle between the spot's direction and straight down: 0 for (0, 0, -1). The clamp keeps
    // rounding errors out of acos, which is undefined beyond 1.
    const float E = std::acos(std::clamp(-d.z, -1.0f, 1.0f));
    float Fw = 1.0f, Gw = 0.0f;
    // Two weights cross-fade between 30 and 60 degrees of tilt. At 45 degrees both are 0.5; below
    // 30 Fw alone counts, from 60 on Gw alone.
    if (E >= PI / 3.0f) {
        Fw = 0.0f;
        Gw = 1.0f;
    } else if (E > PI / 6.0f) {
        Gw = (E - PI / 6.0f) * 6.0f / PI;
        Fw = 1.0f - Gw;
    }
    // Height weakens Fw: up to about 0.4 R it stays whole, at 0.7 R it drops to 0.3 * 1.66, about
    // 0.5, and at R it is 0.
    Fw *= std::min((1.0f - std::min(std::max(h, 0.0f) / R, 1.0f)) * 1.66f, 1.0f);

    // The four corner rays of the cone, turned into the spot's frame.
    const float s = std::sin(fAngle), c2 = std::cos(fAngle) * std::cos(fAngle);
    const c_VECTOR vRow0 = NormalisedOrZero(Cross({0, 0, 1, 0}, d));
    const c_VECTOR vRow1 = NormalisedOrZero(Cross(d, vRow0));
    const float arrLocal[4][2] = {{s, s}, {s, -s}, {-s, s}, {-s, -s}};
    SRay arrRays[4];
    for (int i = 0; i < 4; ++i) {
        const float lx = arrLocal[i][0], ly = arrLocal[i][1];
        arrRays[i].vDirection = {lx * vRow0.x + ly * vRow1.x + c2 * d.x, lx * vRow0.y + ly * vRow1.y + c2 * d.y,
                                 lx * vRow0.z + ly * vRow1.z + c2 * d.z, 0.0f};
        arrRays[i].vOrigin = light.m_vLightPosition;
    }
    // A distance of -1 stands for no hit. Over the terrains of the frame the nearest hit per ray
    // is kept, since a ray may cross several of them.
    float arrDistances[4] = {-1, -1, -1, -1};
    for (const c_LEVEL_TERRAIN* pTerrain : arrTerrains) {
        float arrHits[4];
        IntersectFourRaysTerrain(pTerrain, arrRays, arrHits, R);
        for (int i = 0; i < 4; ++i) {
            if (arrHits[i] >= 0.0f && (arrDistances[i] < 0.0f || arrHits[i] < arrDistances[i]))
                arrDistances[i] = arrHits[i];
        }
    }
    bool bAnyHit = false;
    // Rays that miss or reach past R end at R, so the footprint still has four corners. If the
    // whole cone misses the ground, nothing is added.
    for (float& fDistance : arrDistances) {
        if (fDistance < 0.0f || fDistance > R)
            fDistance = R;
        else
            bAnyHit = true;
    }
    if (!bAnyHit)
        return;
    const float L = *std::min_element(arrDistances, arrDistances + 4);
    // When even the nearest corner lies beyond half the range, this distance fade takes the place
    // of the tilt weight: L = 0.75 R gives 0.5, and L = R gives 0.
    if (L > R / 2.0f)
        Gw = std::clamp(1.0f - (L - R / 2.0f) / (R / 2.0f), 0.0f, 1.0f);
    float arrPoints[4][2];
    for (int i = 0; i < 4; ++i) {
        arrPoints[i][0] = light.m_vLightPosition.x + arrDistances[i] * arrRays[i].vDirection.x;
        arrPoints[i][1] = light.m_vLightPosition.y + arrDistances[i] * arrRays[i].vDirection.y;
    }
    // Midpoint of the edge between corners 0 and 2, which lie on the same side of the spot's
    // frame.
    const float mx = (arrPoints[0][0] + arrPoints[2][0]) * 0.5f, my = (arrPoints[0][1] + arrPoints[2][1]) * 0.5f;
    const float* c = light.m_afColour;
    // The weights travel in the alpha channels: Gw with the light's colour, Fw in the specular
    // colour. An omni footprint uses the second weight alone.
    const uint32_t nDiffuse = Argb(Gw, c[0], c[1], c[2]), nSpecular = Argb(Fw, 0.1f, 0.1f, 0.1f);
    const auto point = [&](int i, float u, float v) {
        AppendVertex(vArea, arrPoints[i][0], arrPoints[i][1], nDiffuse, nSpecular, u, v);
    };
    const auto middle = [&] { AppendVertex(vArea, mx, my, nDiffuse, nSpecular, 0.5f, 0.0f); };
    // Three triangles meet at the midpoint and cover the four corners. Split along one diagonal
    // instead, a footprint wider at one end would show the texture bent to one side.
    point(0, 0, 0), middle(), point(1, 0, 1);
    middle(), point(2, 1, 0), point(3, 1, 1);
    middle(), point(3, 1, 1), point(1, 0, 1);
}

} // namespace

float GradientNoise3(float x, float y, float z)
{
    const SNoiseTables& t = NoiseTables();
    const SLattice lx = LatticeOf(x), ly = LatticeOf(y), lz = LatticeOf(z);
    // Hashing x, then y, then z through the tables gives a cell corner the same gradient on each
    // visit, which makes neighbouring cells join without a seam.
    const int i = t.p[lx.b0], j = t.p[lx.b1];
    const int b00 = t.p[i + ly.b0], b10 = t.p[j + ly.b0], b01 = t.p[i + ly.b1], b11 = t.p[j + ly.b1];
    // Blends the four corners of one z plane, first along x, then along y. At a corner the offsets
    // are zero, so the noise there is exactly 0.
    const auto face = [&](int bz, float rz) {
        const float a = Lerp(lx.s, Dot(t.g[b00 + bz], lx.r0, ly.r0, rz), Dot(t.g[b10 + bz], lx.r1, ly.r0, rz));
        const float b = Lerp(lx.s, Dot(t.g[b01 + bz], lx.r0, ly.r1, rz), Dot(t.g[b11 + bz], lx.r1, ly.r1, rz));
        return Lerp(ly.s, a, b);
    };
    return Lerp(lz.s, face(lz.b0, lz.r0), face(lz.b1, lz.r1));
}

float TurbulentNoise3(float x, float y, float z)
{
    float fSum = 0.0f, fScale = 1.0f, fWeight = 1.0f;
    // Five octaves with scales 1, 2, 4, 8 and 16, each weaker by a factor of 1.7. The last scale
    // means inputs should stay above -256, or the offset in LatticeOf no longer makes them
    // positive.
    for (int k = 0; k < 5; ++k) {
        fSum += GradientNoise3(fScale * x, fScale * y, fScale * z) / fWeight;
        fScale *= 2.0f;
        fWeight *= 1.7f;
    }
    return fSum;
}

c_D3DTEXTURE* c_RENDERER::SystemTexture(c_D3DTEXTURE*& pSlot, const char* szName)
{
    // Loaded on first use and kept in the caller's slot. While the slot is null the next call
    // tries again. The device interface must exist.
    if (!pSlot)
        pSlot = GetD3DInterface()->LoadTexture(szName, 0, 0, 0, 1, 0, 0);
    return pSlot;
}

bool c_RENDERER::BindLightMap()
{
    return BindTopDownMapTarget(m_pLightMap, 0xFF000000);
}

bool c_RENDERER::DrawLightMapVertices(int nTechnique, c_D3DTEXTURE* pSpot, c_D3DTEXTURE* pOmni)
{
    const SLightGenEffect& effect = GetLightGenEffect();
    uint32_t nPasses = 0;
    // The empty list is tested first, so the effect is begun only when there is something to draw,
    // and a successful begin always reaches End below.
    if (s_arrVertices.empty() || !effect.pHolder || EffectBegin(effect.pHolder, effect.arrTechniques[nTechnique], nPasses) != GFX_OK)
        return false;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(LIGHT_MAP_FVF);
    owner.SetIndices(nullptr);
    // A null spot texture leaves the parameter as it was; the lava draw passes none.
    if (pSpot)
        EffectSetTexture(effect.pHolder, effect.arrParameters[LP_SPOT_TEXTURE], pSpot);
    EffectSetTexture(effect.pHolder, effect.arrParameters[LP_OMNI_TEXTURE], pOmni);
    CGfxEffect& gfx = *effect.pHolder->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        gfx.BeginPass(p);
        gfx.CommitChanges();
        owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(s_arrVertices.size() / 3), s_arrVertices.data(),
                              sizeof(SLightMapVertex));
        gfx.EndPass();
    }
    gfx.End();
    // An effect that begins with zero passes has drawn nothing, so neither the flag nor the result
    // reports a draw.
    if (nPasses > 0)
        m_bLightMapDrawn = 1;
    return nPasses > 0;
}

bool c_RENDERER::DrawLightFootprints()
{
    if (m_arrLights.empty() || (EngineSettings().m_bDynamicShadowsActive && EngineSettings().m_bDynamicShadows))
        return false;
    s_arrVertices.clear();
    // The longer side of the map box caps a light's range, so a huge range does not stretch its
    // footprint far beyond the map.
    const float fSize = std::max(m_arrMapBox[1].x - m_arrMapBox[0].x, m_arrMapBox[1].y - m_arrMapBox[0].y);
    for (const c_ENTITY_LIGHT* pLight : m_arrLights) {
        if (pLight->m_nFlags & LIGHT_FLAG_NO_LIGHTMAP)
            continue;
        const float R = std::min(pLight->m_fRange, fSize);
        // The footprint code divides by R, so lights without range must stop here.
        if (R <= 0.0f)
            continue;
        const float h = pLight->m_vLightPosition.z - GroundUnder(m_arrTerrains, pLight->m_vLightPosition);
        if (pLight->m_nLightType == LIGHT_OMNI)
            AppendOmniFootprint(*pLight, m_arrMapArea, h, R);
        else if (pLight->m_nLightType == LIGHT_SPOT)
            AppendSpotFootprint(*pLight, m_arrTerrains, m_arrMapArea, h, R);
    }
    return DrawLightMapVertices(LT_MAIN, SystemTexture(m_pSpotTexture, "system/spot.dds"),
                                SystemTexture(m_pOmniTexture, "system/omni.dds"));
}

bool c_RENDERER::DrawGlowingGround()
{
    const auto holdsLava = [](const STerrainNode* pNode) {
        return static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->m_pTerrain->m_bHasLava != 0;
    };
    // Checked before the shared vertex list is touched, so frames without lava do no noise work.
    // The casts rely on the frame's terrain nodes being big nodes.
    if (std::none_of(m_arrTerrainNodes.begin(), m_arrTerrainNodes.end(), holdsLava))
        return false;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    // The remainder is taken as an integer first, because a large millisecond count would lose
    // precision as a float: 123456 becomes 15456, then 15.456 and finally 5.456 seconds.
    const float t = std::fmod(float(uint32_t(owner.m_nTimeMs) % 108000u) * 0.001f, 10.0f);
    s_arrVertices.clear();
    for (const STerrainNode* pNode : m_arrTerrainNodes) {
        for (const CTerrainSubPatch& subPatch : static_cast<const c_LEVEL_TERRAIN_NODE_BIG*>(pNode)->m_arrSmall) {
            if (!subPatch.IsUsed() || !subPatch.m_pWaterSurface || subPatch.m_pWaterSurface->m_key.m_nType != WATER_LAVA)
                continue;
            const SBoundingBox box = subPatch.GetWorldBox();
            // The patch position shifts the noise, so neighbouring patches flicker out of step,
            // while t moves through it with time.
            const float n = TurbulentNoise3((t + box.vMin.x) * 0.1f, (t + box.vMin.y) * 0.1f, t);
            // Maps noise around 0 to a brightness around 0.5 and cuts off what lies outside. With
            // a = 0.5 a colour channel of 200 becomes 100.
            const float a = std::clamp(n * 0.5f + 0.5f, 0.0f, 1.0f);
            const uint32_t c = subPatch.m_nWaterColor;
            const uint32_t nGlow = 0xFF000000u | uint32_t(a * float((c >> 16) & 0xFF)) << 16 |
                                   uint32_t(a * float((c >> 8) & 0xFF)) << 8 | uint32_t(a * float(c & 0xFF));
            // The border of 8 units on each side lets the glow spill onto the ground around the
            // lava.
            AppendQuad(m_arrMapArea, box.vMin.x - 8.0f, box.vMin.y - 8.0f, box.vMax.x + 8.0f, box.vMax.y + 8.0f, nGlow, 0);
        }
    }
    return DrawLightMapVertices(LT_LAVA, nullptr, SystemTexture(m_pLavaTexture, "system/lava.dds"));
}

bool c_RENDERER::DrawAmbientBlobs()
{
    const SLightGenEffect& effect = GetLightGenEffect();
    if (!EngineSettings().m_bLightMapPass || !effect.pHolder)
        return false;
    // The queues write through a raw pointer, so the buffer gets its full size beforehand; the
    // returned triangle count says how much of it is used.
    s_arrAmbientVertices.resize(size_t(LIGHT_MAP_QUAD_VERTICES) * LIGHT_MAP_QUAD_FLOATS);
    const int nTriangles = DrawShaderQueuesLightmap(s_arrAmbientVertices.data());
    uint32_t nPasses = 0;
    if (nTriangles <= 0 || EffectBegin(effect.pHolder, effect.arrTechniques[LT_AMBIENT], nPasses) != GFX_OK)
        return false;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(AMBIENT_FVF);
    owner.SetIndices(nullptr);
    // These vertices hold no map coordinates, so the effect receives the map area that
    // AppendVertex applies on the CPU for the other two kinds.
    EffectSetVector(effect.pHolder, effect.arrParameters[LP_WHEIGHT], &m_arrMapArea.x, 4);
    EffectSetTexture(effect.pHolder, effect.arrParameters[LP_MASK_TEXTURE], SystemTexture(m_pAmbientTexture, "system/amap.dds"));
    CGfxEffect& gfx = *effect.pHolder->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        gfx.BeginPass(p);
        gfx.CommitChanges();
        owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(nTriangles), s_arrAmbientVertices.data(),
                              LIGHT_MAP_QUAD_FLOATS * sizeof(float));
        gfx.EndPass();
    }
    gfx.End();
    m_bLightMapDrawn = 1;
    return true;
}

void c_RENDERER::GenerateLightMap()
{
    // Binding comes last in the test, so the target is not touched when the map is not wanted or
    // there is no device.
    if (EngineVars().MapRenderMode || !GetD3DInterface() || !BindLightMap())
        return;
    if (m_arrTerrainNodes.empty()) {
        m_bLightMapEmpty = 1;
        return;
    }
    // The draws below place their vertices with m_arrMapArea, so it has to be filled first.
    FillMapArea();
    // The results go into separate variables because the three draws must all run; joined directly
    // with ||, the first success would skip the rest.
    const bool bLights = DrawLightFootprints();
    const bool bGlow = DrawGlowingGround();
    const bool bBlobs = DrawAmbientBlobs();
    m_bLightMapEmpty = bLights || bGlow || bBlobs ? 0 : 1;
}
