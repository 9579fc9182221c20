#pragma once
// Mark meshes: small terrain-following triangle meshes that ground particles (scorch marks, footprints)
// are laid onto, drawn from memory with the terrain-mark effect "tmark.efx", which lights and fogs them as
// the terrain is. A mesh is filled during the frame, queued, and the queue is drawn once, the technique
// set again only where it changes.
//
// Indices are 16-bit: a mesh that grows past 65,535 vertices starts a new chunk, whose indices count from
// the chunk's first vertex; each chunk is one draw.
//
// Main thread only (the frame commit). The effect is loaded when the level's data resources are loaded
// and again when the terrain effects are reloaded.
#include <cstddef>
#include <cstdint>
#include <vector>

class c_D3DTEXTURE;

#pragma pack(push, 1)
struct SMarkVertex {
    float x, y, z;
    // A << 24 | R << 16 | G << 8 | B, channels truncated from 0..255, not premultiplied.
    uint32_t nColour;
    // Packed as a signed vector in colour bytes (x in red), w 0.
    uint32_t nTangent;
    float afNormal[3];
    // u, v, then the two local fog values of the terrain node under the particle.
    float afUvFog[4];
};
#pragma pack(pop)
static_assert(sizeof(SMarkVertex) == 48);
static_assert(offsetof(SMarkVertex, nColour) == 12 && offsetof(SMarkVertex, nTangent) == 16 &&
              offsetof(SMarkVertex, afNormal) == 20 && offsetof(SMarkVertex, afUvFog) == 32);

// XYZ | DIFFUSE | SPECULAR | two texture sets, the first of three floats, the second of four.
uint32_t MarkVertexFvf();

// Most vertices one chunk's 16-bit indices reach.
constexpr size_t MARK_CHUNK_VERTICES = 65535;

struct CMarkMesh {
    // Where a chunk starts; its indices count from nFirstVertex.
    struct SChunk {
        size_t nFirstVertex = 0, nFirstIndex = 0;
    };
    std::vector<SMarkVertex> arrVertices;
    std::vector<uint16_t> arrIndices;
    std::vector<SChunk> arrChunks;
    // Each holds one reference while set (the owning buffer's).
    c_D3DTEXTURE* pTexture = nullptr;
    c_D3DTEXTURE* pTexture2 = nullptr;
    int bAdditive = 0;
};

// Empties the mesh; arrays of 1024 elements of room or more give their storage back.
void ClearMarkMesh(CMarkMesh& mesh);
// Appends one particle's vertices and its indices (relative to its first vertex). A particle that would
// carry the current chunk past MARK_CHUNK_VERTICES opens a new chunk; one larger than a chunk is refused
// with a report.
bool AppendToMarkMesh(CMarkMesh& mesh, const std::vector<SMarkVertex>& arrVertices,
                      const std::vector<uint16_t>& arrIndices);
void QueueMarkMesh(CMarkMesh* pMesh);
void ClearMarkMeshQueue();
// Draws the queued meshes in order and ends with the restore technique when the effect has one.
void DrawMarkMeshQueue();
// The frame parameters of the effect (camera, light and fog maps, shadows, sun, fog, time).
void SetTerrainMarkEffectParams();
// Loads "tmark.efx" and fetches its techniques and parameters; a missing one is reported and stays none.
void InitTerrainMarkEffect();
// Loads the effect again when it is loaded (effect reload).
void ReloadTerrainMarkEffect();
// Technique changes of the last DrawMarkMeshQueue (statistics and tests).
int GetMarkTechniqueChanges();
