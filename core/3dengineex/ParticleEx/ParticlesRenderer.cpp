#include "3dengineex/ParticleEx/ParticlesRenderer.h"

namespace {

CParticlesRenderer* s_pInstalled = nullptr;

// The two triangles (0, 1, 2) and (2, 1, 3) of a quad as vertices; false when a corner lies behind the
// camera (w not positive), which the projection cannot place.
bool QuadVertices(const SParticleQuad& q, SParticleVertex (&out)[6])
{
    const float u[4] = {q.afRect[0], q.afRect[0], q.afRect[2], q.afRect[2]};
    const float v[4] = {q.afRect[3], q.afRect[1], q.afRect[3], q.afRect[1]};
    const bool bAdditive = q.nBlendGroup == 0;
    const uint32_t nColour1 = ParticleVertexColour(q.afColour1, bAdditive);
    const uint32_t nColour2 = ParticleVertexColour(q.afColour2, bAdditive);
    SParticleVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const c_VECTOR& c = q.aCorners[i];
        if (!(c.w > 0.0f))
            return false;
        corners[i] = {c.x, c.y, c.z - q.fDepthOffset, 1.0f / c.w, (i & 1) ? nColour2 : nColour1, u[i], v[i]};
    }
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        out[i] = corners[order[i]];
    return true;
}

} // namespace

void CParticlesRenderer::AddQuad(const SParticleQuad& quad)
{
    m_arrQuads.push_back(quad);
}

void CParticlesRenderer::AddTerrainMappedQuad(const STerrainMappedQuad& quad)
{
    m_arrTerrainQuads.push_back(quad);
}

void CParticlesRenderer::Draw()
{
    if (m_nDrawn >= m_arrQuads.size())
        return;
    BeginParticleVertexDrawing(true);
    for (size_t i = m_nDrawn; i < m_arrQuads.size(); ++i) {
        const SParticleQuad& q = m_arrQuads[i];
        SParticleVertex vertices[6];
        if (!QuadVertices(q, vertices))
            continue;
        const SParticleBatchKey key{q.pTexture, q.nBlendGroup == 0, false, q.bDistortion != 0};
        m_batch.Append(key, vertices, 6);
    }
    m_batch.Flush();
    EndParticleVertexDrawing();
    m_nDrawn = m_arrQuads.size();
}

void CParticlesRenderer::Reset()
{
    m_arrQuads.clear();
    m_arrTerrainQuads.clear();
    m_nDrawn = 0;
}

CParticlesRenderer& GetParticlesRenderer()
{
    static CParticlesRenderer s_standIn;
    return s_pInstalled ? *s_pInstalled : s_standIn;
}

void SetParticlesRenderer(CParticlesRenderer* pRenderer)
{
    s_pInstalled = pRenderer;
}
