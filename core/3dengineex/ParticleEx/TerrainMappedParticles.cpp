// Ground particles laid onto the terrain: the particle renderer's terrain-mapped buffers.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// A buffer goes once its idle count exceeds this, so at 101 draws without a particle.
// DrawTerrainMappedBuffers counts, and ResetTerrainMappedBuffers compares and deletes.
constexpr int IDLE_FRAMES_KEPT = 100;
// One altitude-grid index is 64 world units, 10 engine units.
constexpr float GRID_TO_ENGINE = 10.0f;

struct SVec3 {
    float x = 0, y = 0, z = 0;
    SVec3 operator+(const SVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    SVec3 operator-(const SVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    SVec3 operator*(float f) const { return {x * f, y * f, z * f}; }
    float Dot(const SVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    SVec3 Cross(const SVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    SVec3 Normalized() const
    {
        const float f = std::sqrt(Dot(*this));
        // A zero-length vector stays zero and isn't divided by its length. Degenerate triangles
        // therefore add nothing to the sums, and a missing tangent can be recognised later.
        return f > 0 ? SVec3{x / f, y / f, z / f} : SVec3{};
    }
};

// Scratch lists reused from particle to particle.
struct SMarkScratch {
    std::vector<SMarkVertex> arrVertices;
    std::vector<uint16_t> arrIndices;
    std::vector<SVec3> arrNormals, arrTangents;
};

SMarkScratch& Scratch()
{
    // The lists are shared by all calls, so their contents hold only until the next particle is
    // added.
    static SMarkScratch s_scratch;
    return s_scratch;
}

SVec3 PositionOf(const SMarkVertex& v)
{
    return {v.x, v.y, v.z};
}

// The direction of increasing u over the triangle, made orthogonal to the normal; negated when the frame
// (N, T, B) is left-handed, B being the direction of increasing v.
SVec3 ComputeTriangleTangent(const SMarkVertex& a, const SMarkVertex& b, const SMarkVertex& c, const SVec3& normal)
{
    const SVec3 e1 = PositionOf(b) - PositionOf(a), e2 = PositionOf(c) - PositionOf(a);
    const float du1 = b.afUvFog[0] - a.afUvFog[0], dv1 = b.afUvFog[1] - a.afUvFog[1];
    const float du2 = c.afUvFog[0] - a.afUvFog[0], dv2 = c.afUvFog[1] - a.afUvFog[1];
    const float fDet = du1 * dv2 - du2 * dv1;
    // With no area in texture space u has no direction, and the zero result leaves the vertex sums
    // unchanged.
    if (fDet == 0.0f)
        return {};
    // This solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for T and B. With e1 = (10, 0,
    // 0) for one step of u and e2 = (0, 10, 0) for one step of v, the determinant is 1, T is (10,
    // 0, 0) and B is (0, 10, 0).
    const SVec3 t = (e1 * dv2 - e2 * dv1) * (1.0f / fDet);
    const SVec3 bitangent = (e2 * du1 - e1 * du2) * (1.0f / fDet);
    // The part of t along the normal is taken away before normalising, so the tangent lies in the
    // triangle's plane.
    SVec3 tangent = (t - normal * normal.Dot(t)).Normalized();
    if (normal.Cross(tangent).Dot(bitangent) < 0)
        tangent = tangent * -1.0f;
    return tangent;
}

// Normals and tangents summed over each vertex's triangles, then normalised into the vertices.
void ComputeNormalsAndTangents(SMarkScratch& s)
{
    // Assigning clears the sums of the previous particle and matches both lists to the vertex
    // count, so that vertex indices can be used on them directly.
    s.arrNormals.assign(s.arrVertices.size(), {});
    s.arrTangents.assign(s.arrVertices.size(), {});
    for (size_t i = 0; i + 2 < s.arrIndices.size(); i += 3) {
        const uint16_t ia = s.arrIndices[i], ib = s.arrIndices[i + 1], ic = s.arrIndices[i + 2];
        const SMarkVertex &a = s.arrVertices[ia], &b = s.arrVertices[ib], &c = s.arrVertices[ic];
        // The normal has unit length before it is summed, so each triangle weighs the same at a
        // vertex, however steep or large it is.
        const SVec3 normal = (PositionOf(b) - PositionOf(a)).Cross(PositionOf(c) - PositionOf(b)).Normalized();
        const SVec3 tangent = ComputeTriangleTangent(a, b, c, normal);
        for (uint16_t n : {ia, ib, ic}) {
            s.arrNormals[n] = s.arrNormals[n] + normal;
            s.arrTangents[n] = s.arrTangents[n] + tangent;
        }
    }
    for (size_t i = 0; i < s.arrVertices.size(); ++i) {
        const SVec3 n = s.arrNormals[i].Normalized(), t = s.arrTangents[i].Normalized();
        SMarkVertex& v = s.arrVertices[i];
        v.afNormal[0] = n.x, v.afNormal[1] = n.y, v.afNormal[2] = n.z;
        // If the summed tangents cancel out or none was found, the vertex gets 0 in place of a
        // packed vector.
        v.nTangent = t.Dot(t) > 0 ? PackSignedVectorToColor(t.x, t.y, t.z, 0.0f) : 0;
    }
}

// The two local fog values of the terrain node under an engine-unit point (0 where no terrain is).
void LocalFogAt(float x, float y, float (&afFog)[2])
{
    afFog[0] = afFog[1] = 0.0f;
    c_VECTOR fog{};
    for (const c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList()) {
        // The first terrain that reports fog at the point decides, and later ones aren't asked.
        // Null list entries are skipped.
        if (pTerrain && pTerrain->GetLocalFogAt({x, y, 0, 1}, fog)) {
            afFog[0] = fog.z, afFog[1] = fog.w;
            return;
        }
    }
}

void AddTextureReference(c_D3DTEXTURE* pTexture)
{
    // A buffer holds one reference on each of its textures from creation until
    // DeleteTerrainMappedBuffer gives it back.
    if (pTexture)
        ++pTexture->m_nRefCount;
}

void ReleaseTextureReference(c_D3DTEXTURE* pTexture)
{
    if (!pTexture)
        return;
    // The release goes through the interface while there is one. Without it only the count is
    // lowered.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->ReleaseTexture(pTexture, 0);
    else
        --pTexture->m_nRefCount;
}

} // namespace

CParticlesRenderer::CTerrainMappedBuffer& CParticlesRenderer::GetTerrainMappedBuffer(c_D3DTEXTURE* pTexture,
                                                                                     c_D3DTEXTURE* pTexture2,
                                                                                     int bAlphaBlend, int nLayer)
{
    // Particles share a buffer only if both textures, the blend mode and the layer agree, because
    // the buffer is drawn as one mesh with one state.
    const TBUFFER_KEY2 key{pTexture, pTexture2, bAlphaBlend, nLayer};
    if (auto it = m_mapTerrainKeys.find(key); it != m_mapTerrainKeys.end())
        return *it->second;
    auto pBuffer = std::make_unique<CTerrainMappedBuffer>();
    pBuffer->key = key;
    AddTextureReference(pTexture);
    AddTextureReference(pTexture2);
    pBuffer->mesh.pTexture = pTexture;
    pBuffer->mesh.pTexture2 = pTexture2;
    pBuffer->mesh.bAdditive = bAlphaBlend == 0;
    m_arrTerrainBuffers.push_back(std::move(pBuffer));
    // The vector owns the buffers and the map holds plain pointers to them. Each buffer is a
    // separate heap object, so these pointers stay valid when the vector grows or moves its
    // elements.
    m_mapTerrainKeys.emplace(key, m_arrTerrainBuffers.back().get());
    return *m_arrTerrainBuffers.back();
}

void CParticlesRenderer::AddTerrainMappedParticle(c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2, int bFlipV,
                                                  int bFlipU, const CParticlesEmiter* pEmitter, int x0, int y0, int x1,
                                                  int y1, float cx, float cy, int nAngle, float um, float vm, float uM,
                                                  float vM, const float (&colour)[4], int bAlphaBlend, int nLayer)
{
    // The bounds are inclusive grid nodes, so x0 equal to x1 is accepted, but such a rectangle has
    // no cells and gives no triangles.
    if (x1 < x0 || y1 < y0)
        return;
    const auto channel = [](float f) { return uint32_t(std::clamp(int(f), 0, 255)); };
    // Alpha goes into the top byte, followed by elements 0, 1 and 2. The colour {255, 128, 0, 300}
    // is clamped and packed to 0xFFFF8000.
    const uint32_t nColour = channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 |
                             channel(colour[2]);
    const float c = MathTables().arrCos[nAngle & 255], s = MathTables().arrSin[nAngle & 255];
    // The texture spans uM - um by vM - vm grid steps, and neither may be zero. The point (cx, cy)
    // gets u = 1 and v = 0. At angle 0 with both spans 4, the node four columns lower in x has u =
    // 0, and the node four rows lower in y has v = 1.
    const float a1 = -c / (uM - um), a4 = -s / (uM - um), a2 = -c / (vM - vm), a3 = -s / (vM - vm);

    CTerrainMappedBuffer& buffer = GetTerrainMappedBuffer(pTexture, pTexture2, bAlphaBlend, nLayer);
    // The first particle after a draw empties the mesh. It can't be emptied while drawing, because
    // the queue still points to it then.
    if (!buffer.bFilled) {
        ClearMarkMesh(buffer.mesh);
        buffer.bFilled = 1;
    }
    float afFog[2];
    // Fog is read once, at the middle node, and shared by all vertices of the particle. For x0 =
    // 10 and x1 = 13 that is node 11, or 110 engine units.
    LocalFogAt(float(x0 + (x1 - x0) / 2) * GRID_TO_ENGINE, float(y0 + (y1 - y0) / 2) * GRID_TO_ENGINE, afFog);

    SMarkScratch& scratch = Scratch();
    scratch.arrVertices.clear();
    scratch.arrIndices.clear();
    // The count is made in 64 bits so that a huge rectangle can't overflow it and slip under the
    // limit. A particle over the limit is dropped whole.
    const int64_t nVertices = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    if (nVertices > int64_t(MARK_CHUNK_VERTICES)) {
        REPORT_ERROR("Mark particle of [%lld] vertices is too large !", static_cast<long long>(nVertices));
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int H = GetParticleGridHeight(pEmitter, x, y);
            const float dx = float(x) - cx, dy = float(y) - cy;
            float u = 1.0f - (dx * a1 - dy * a4), v = dx * a3 + dy * a2;
            if (bFlipU)
                u = 1.0f - u;
            if (bFlipV)
                v = 1.0f - v;
            // Grid height 4096 is level zero, and 0.15625 is 10 / 64, the same scale as in x and
            // y. A height of 4160 gives 10, plus the half unit that lifts the mark off the ground.
            // Normal and tangent stay zero until all triangles are known.
            scratch.arrVertices.push_back({float(x) * GRID_TO_ENGINE, float(y) * GRID_TO_ENGINE,
                                           float(H - 4096) * 0.15625f + 0.5f, nColour, 0, {0, 0, 0},
                                           {u, v, afFog[0], afFog[1]}});
        }
    }
    const int W = x1 - x0 + 1;
    for (int row = 0; row < y1 - y0; ++row) {
        for (int col = 0; col < x1 - x0; ++col) {
            const int k = row * W + col;
            // Each cell gives two triangles; with W = 3 the first cell gives 0, 1, 3 and 1, 4, 3.
            // This winding makes the computed normals point up, so the order matters for lighting
            // too.
            for (int n : {k, k + 1, k + W, k + 1, k + W + 1, k + W})
                scratch.arrIndices.push_back(uint16_t(n));
        }
    }
    ComputeNormalsAndTangents(scratch);
    AppendToMarkMesh(buffer.mesh, scratch.arrVertices, scratch.arrIndices);
}

void CParticlesRenderer::DrawTerrainMappedBuffers()
{
    ClearMarkMeshQueue();
    // Counting the filled buffers first lets the layer loop stop as soon as all of them are
    // queued. The others grow one draw older.
    int nFilled = 0;
    for (const auto& pBuffer : m_arrTerrainBuffers) {
        if (pBuffer->bFilled)
            ++nFilled;
        else
            ++pBuffer->nIdleFrames;
    }
    int nQueued = 0;
    const int nLayerMax = EngineVars().ParticleDrawLayers;
    for (int nLayer = 0; nLayer <= nLayerMax && nQueued < nFilled; ++nLayer) {
        for (const auto& pBuffer : m_arrTerrainBuffers) {
            if (!pBuffer->bFilled || pBuffer->key.nLayer != nLayer)
                continue;
            // Layers are queued in rising order, and within a layer buffers keep their order of
            // creation.
            QueueMarkMesh(&pBuffer->mesh);
            // Only the flag is cleared. The vertices must last until the queue is drawn below.
            pBuffer->bFilled = 0;
            pBuffer->nIdleFrames = 0;
            ++nQueued;
        }
    }
    DrawMarkMeshQueue();
}

void CParticlesRenderer::ResetTerrainMappedBuffers()
{
    // The queue points into the buffers' meshes, so it is emptied before any buffer can be
    // deleted.
    ClearMarkMeshQueue();
    for (size_t i = 0; i < m_arrTerrainBuffers.size();) {
        m_arrTerrainBuffers[i]->bFilled = 0;
        // Deleting moves the next buffer into slot i, so the index advances only when nothing was
        // deleted.
        if (m_arrTerrainBuffers[i]->nIdleFrames > IDLE_FRAMES_KEPT)
            DeleteTerrainMappedBuffer(i);
        else
            ++i;
    }
}

void CParticlesRenderer::DeleteTerrainMappedBuffer(size_t nIndex)
{
    CTerrainMappedBuffer& buffer = *m_arrTerrainBuffers[nIndex];
    // The map entry and the texture references are given up first, since the key they are found by
    // is destroyed with the buffer.
    m_mapTerrainKeys.erase(buffer.key);
    ReleaseTextureReference(buffer.key.pTexture);
    ReleaseTextureReference(buffer.key.pTexture2);
    m_arrTerrainBuffers.erase(m_arrTerrainBuffers.begin() + std::ptrdiff_t(nIndex));
}
