#pragma once
// The particle quad batcher: the scene's particle drawers hand it projected quads, and it draws them after
// the scene, batched by texture and blend state. This is the engine's stand-in until the full batcher
// (triangle buffers by shader parameter and layer, local fog, terrain-mapped draping and distortion)
// lands: it keeps the quads of the frame and draws them as pre-transformed vertices with depth testing;
// terrain-mapped quads are only counted. One instance behind one global pointer; tests swap it.
#include "3dengineex/ParticleEx/ParticleVertexBatch.h"
#include "enginecore/Misc/Math3D.h"

#include <vector>

struct SParticleQuad {
    // Screen x, screen y, depth z / w, w; corners (-x, +y), (-x, -y), (+x, +y), (+x, -y).
    c_VECTOR aCorners[4];
    c_D3DTEXTURE* pTexture = nullptr;
    c_D3DTEXTURE* pSecondTexture = nullptr;
    // Red, green, blue, alpha 0..255 at the first end (corners 0, 2) and the second (1, 3).
    float afColour1[4], afColour2[4];
    // U0, V0, U1, V1.
    float afRect[4];
    int nBlendGroup = 0;
    int bDistortion = 0;
    float fShaderParam = 0;
    int nLayer = 0;
    float fDepthOffset = 0;
    float afFog[2] = {};
};

struct STerrainMappedQuad {
    c_D3DTEXTURE* pTexture = nullptr;
    c_D3DTEXTURE* pSecondTexture = nullptr;
    int bMirrorU = 0, bMirrorV = 0;
    int anBounds[4] = {};
    float afCorner[2] = {};
    int nYaw = 0;
    float afEdges[4] = {};
    float afColour[4] = {};
    int nBlendGroup = 0, nLayer = 0;
};

class CParticlesRenderer {
public:
    virtual ~CParticlesRenderer() = default;
    virtual void AddQuad(const SParticleQuad& quad);
    virtual void AddTerrainMappedQuad(const STerrainMappedQuad& quad);
    // Draws the frame's quads (behind-the-camera ones are dropped) and keeps them until Reset.
    virtual void Draw();
    virtual void Reset();

    const std::vector<SParticleQuad>& GetQuads() const { return m_arrQuads; }
    const std::vector<STerrainMappedQuad>& GetTerrainQuads() const { return m_arrTerrainQuads; }
    int GetDrawCount() const { return m_batch.GetDrawCount(); }

private:
    std::vector<SParticleQuad> m_arrQuads;
    std::vector<STerrainMappedQuad> m_arrTerrainQuads;
    size_t m_nDrawn = 0;
    CParticleVertexBatch m_batch;
};

// The installed batcher (the stand-in until one is installed); never null.
CParticlesRenderer& GetParticlesRenderer();
// Installs a batcher (null: the stand-in again). The caller keeps ownership.
void SetParticlesRenderer(CParticlesRenderer* pRenderer);
