#pragma once
// A batch of pre-transformed particle vertices (screen pixels, colour, one texture coordinate pair) drawn
// from memory as a triangle list whenever its texture or blend state changes. The interface particles
// draw through it. Main thread only.
#include <cstdint>
#include <vector>

class c_D3DTEXTURE;

// The 28-byte vertex of format 0x144 (position with reciprocal w, diffuse colour, one texture pair).
#pragma pack(push, 1)
struct SParticleVertex {
    float x, y, z, rhw;
    uint32_t nColour;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(SParticleVertex) == 28);

constexpr uint32_t PARTICLE_VERTEX_FORMAT = 0x144;

struct SParticleBatchKey {
    c_D3DTEXTURE* pTexture = nullptr;
    bool bAdditive = false, bWrap = false, bDistortion = false;
    bool operator==(const SParticleBatchKey&) const = default;
};

class CParticleVertexBatch {
public:
    // Appends the vertices, flushing first when the key differs from the batch's.
    void Append(const SParticleBatchKey& key, const SParticleVertex* pVertices, int nCount);
    // Draws what is batched (distortion vertices go to the distortion particles) and empties the batch.
    void Flush();
    void Clear() { m_arrVertices.clear(); }
    int GetDrawCount() const { return m_nDraws; }
    void ResetDrawCount() { m_nDraws = 0; }

private:
    std::vector<SParticleVertex> m_arrVertices;
    SParticleBatchKey m_key;
    int m_nDraws = 0;
};

// The vertex colour of a blend group: alpha-blended keeps alpha, additive premultiplies and clears it.
uint32_t ParticleVertexColour(const float (&afColour)[4], bool bAdditive);

// Render states, the texture-times-colour pixel shader and the vertex format of particle vertices; the
// scene keeps depth testing (without writing depth), the interface turns it off.
void BeginParticleVertexDrawing(bool bDepthTest);
// Unsets the pixel shader.
void EndParticleVertexDrawing();
