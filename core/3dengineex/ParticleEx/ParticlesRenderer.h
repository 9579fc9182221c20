#pragma once
// The particle renderer: it collects the quads that the scene's particle drawers emit during a frame and
// draws them in few draw calls. Quads are sorted into triangle buffers by a key of textures, blending,
// addressing, draw layer and a per-buffer shader range value; each buffer is copied, in chunks, into one
// shared dynamic vertex buffer and drawn with one shared quad index buffer under the particle shaders
// ("ParticlesWraper.vsh" and four pixel shaders). The drawers give corners as (screen x, screen y,
// depth z / w, w); the vertex shader maps them to the device's clip space through c10 = {1/width,
// 1/height}. Quads marked as distortion quads are left to the distortion pass. Ground particles are laid
// onto the terrain instead: each becomes a patch of a mark mesh collected per key of textures, blending
// and layer (terrain-mapped buffers), drawn before the triangle buffers; a buffer idle for more than 100
// frames is deleted.
//
// One renderer behind one global pointer (tests install their own). Main thread only: the frame commit
// fills and draws it; the device module row makes and releases its device objects around device resets.
#include "enginecore/Misc/Math3D.h"

#include "3dengineex/ParticleEx/MarkMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class c_D3DTEXTURE;
class CParticlesEmiter;
class CGfxBuffer;
class CGfxShader;
class CGfxVertexDeclaration;

// What a drawer hands over for one quad.
struct SParticleQuad {
    // Screen x, screen y, depth z / w, w; corners (-x, +y), (-x, -y), (+x, +y), (+x, -y).
    c_VECTOR aCorners[4];
    c_D3DTEXTURE* pTexture = nullptr;
    c_D3DTEXTURE* pSecondTexture = nullptr;
    // Red, green, blue, alpha 0..255 at the first end (corners 0, 2) and the second (1, 3).
    float afColour1[4], afColour2[4];
    // U min, V min, U max, V max.
    float afRect[4];
    int nBlendGroup = 0;
    int bDistortion = 0;
    float fShaderParam = 0;
    int nLayer = 0;
    float fDepthOffset = 0;
    float afFog[2] = {};
};

// The 32-byte particle vertex: position as the caller computed it, D3DCOLOR, texture coordinates and four
// shader parameters as IEEE half floats (p0: the level fog is on; p1..p3 from the drawer).
#pragma pack(push, 1)
struct _c_PARTICLE_VERTEX {
    float x, y, z, w;
    uint32_t nColour;
    uint16_t anUv[2];
    uint16_t anParams[4];
};
#pragma pack(pop)
static_assert(sizeof(_c_PARTICLE_VERTEX) == 32);
static_assert(offsetof(_c_PARTICLE_VERTEX, nColour) == 16 && offsetof(_c_PARTICLE_VERTEX, anUv) == 20 &&
              offsetof(_c_PARTICLE_VERTEX, anParams) == 24);

class CParticlesRenderer {
public:
    // The six fields of a buffer key, compared all together (the range by exact equality).
    struct TBUFFER_KEY {
        c_D3DTEXTURE* pTexture = nullptr;
        c_D3DTEXTURE* pTexture2 = nullptr;
        int bAlphaBlend = 0;
        int bWrap = 1;
        int nLayer = 0;
        float fRange = 1.0f;
        bool operator==(const TBUFFER_KEY&) const = default;
    };
    struct CTrianglesBuffer {
        int bUsed = 0;
        TBUFFER_KEY key{nullptr, nullptr, 0, 0, 0, 1.0f};
        int nVertexCount = 0;
        // Its size is the vertex room: it grows and is kept while the buffer is in use.
        std::vector<_c_PARTICLE_VERTEX> arrVertices;
        // It took quads in the frame that is ending (its draw has cleared the count already).
        int bFilledThisFrame = 0;
    };

    // Device objects are released by the device's module row (Release), before the device goes.
    // The textures, compared by identity, the blending and the layer of a terrain-mapped buffer.
    struct TBUFFER_KEY2 {
        c_D3DTEXTURE* pTexture = nullptr;
        c_D3DTEXTURE* pTexture2 = nullptr;
        int bAlphaBlend = 0;
        int nLayer = 0;
        bool operator==(const TBUFFER_KEY2&) const = default;
    };
    struct CTerrainMappedBuffer {
        TBUFFER_KEY2 key;
        // Holds one reference on each texture of the key.
        CMarkMesh mesh;
        int bFilled = 0;
        // Draws in a row at which the buffer held nothing.
        int nIdleFrames = 0;
    };

    virtual ~CParticlesRenderer();

    // Loads the shaders and makes the device objects for min(request, 32768) vertices, rounded down to a
    // multiple of 12 (whole quads and whole triangles); keeps the request for device resets.
    void Init(uint32_t nRequestedVertices);
    // Drops every buffer, the device objects and the shaders.
    void Release();
    // Loads the shaders again (after a quality change); an old shader stays where the new one fails.
    void ReloadShaders();
    // Loads the shaders not loaded yet (at the start, or once the data folder is known).
    void LoadMissingShaders();

    // A drawer's quad: the depth offset pulls it towards the camera, the shader parameter is the range
    // value and the local fog values go to the shader as p1 and p3.
    virtual void AddQuad(const SParticleQuad& quad);
    // Adds one quad of corners P0..P3 (colours RGBA 0..255, uv {uMin, vMin, uMax, vMax}).
    void AddParticleQuad(const c_VECTOR (&corners)[4], c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2,
                         const float (&colour1)[4], const float (&colour2)[4], const float (&uv)[4], int bAlphaBlend,
                         int bDistortion, float fRange, int nLayer, float p1, float p3, float p2);
    // The buffer of a key (wrap 1), made or reused.
    CTrianglesBuffer& GetTrianglesBuffer(c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2, int bAlphaBlend, float fRange,
                                         int nLayer);
    // Draws every filled buffer, layer by layer: without a second texture first, additive before blended.
    virtual void DrawTriangleBuffers();
    // Draws and empties the buffer of a key; a buffer without quads is cleared without a draw.
    void DrawTrianglesBuffer(const TBUFFER_KEY& key);
    // Ends the particle frame: every buffer unused, the storage of buffers that took no quad this frame
    // trimmed past 65536 vertices of room.
    virtual void ResetBuffers();

    // The terrain-mapped buffer of a key, made (taking a reference on both textures) when new.
    CTerrainMappedBuffer& GetTerrainMappedBuffer(c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2, int bAlphaBlend,
                                                 int nLayer);
    // Lays one particle onto the altitude grid: x0..x1, y0..y1 inclusive grid indices (64 world units
    // each), cx, cy its centre in grid units, angle 256 steps to a turn, um..uM and vm..vM its extents in
    // grid units, colour RGBA 0..255; the emitter's owner gives the ground (none: height 0.5).
    void AddTerrainMappedParticle(c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2, int bFlipV, int bFlipU,
                                  const CParticlesEmiter* pEmitter, int x0, int y0, int x1, int y1, float cx, float cy,
                                  int nAngle, float um, float vm, float uM, float vM, const float (&colour)[4],
                                  int bAlphaBlend, int nLayer);
    // Queues the filled buffers layer by layer and draws the queue.
    void DrawTerrainMappedBuffers();
    // Ends the frame of the terrain-mapped buffers; deletes those idle for more than 100 draws.
    void ResetTerrainMappedBuffers();
    const std::vector<std::unique_ptr<CTerrainMappedBuffer>>& GetTerrainMappedBuffers() const
    {
        return m_arrTerrainBuffers;
    }

    uint32_t GetCapacity() const { return m_nCapacity; }
    uint32_t GetRequest() const { return m_nRequest; }
    const std::vector<std::unique_ptr<CTrianglesBuffer>>& GetBuffers() const { return m_arrBuffers; }
    // Quads added since the renderer started; draw calls made.
    int GetQuadCount() const { return m_nQuads; }
    int GetDrawCount() const { return m_nDraws; }

private:
    struct SKeyHash {
        size_t operator()(const TBUFFER_KEY& key) const { return reinterpret_cast<uintptr_t>(key.pTexture) % 113; }
    };
    struct SKey2Hash {
        size_t operator()(const TBUFFER_KEY2& key) const { return reinterpret_cast<uintptr_t>(key.pTexture) % 53; }
    };
    void ClearBuffer(CTrianglesBuffer& buffer);
    void DeleteTerrainMappedBuffer(size_t nIndex);
    void SetDrawStates(const CTrianglesBuffer& buffer);
    void DrawChunks(const CTrianglesBuffer& buffer);

    std::vector<std::unique_ptr<CTrianglesBuffer>> m_arrBuffers;
    std::unordered_map<TBUFFER_KEY, size_t, SKeyHash> m_mapKeys;
    std::vector<std::unique_ptr<CTerrainMappedBuffer>> m_arrTerrainBuffers;
    std::unordered_map<TBUFFER_KEY2, CTerrainMappedBuffer*, SKey2Hash> m_mapTerrainKeys;
    uint32_t m_nRequest = 0, m_nCapacity = 0;
    CGfxBuffer* m_pVertexBuffer = nullptr;
    CGfxBuffer* m_pIndexBuffer = nullptr;
    CGfxVertexDeclaration* m_pDeclaration = nullptr;
    CGfxShader* m_pVertexShader = nullptr;
    // Depth view, blended, additive and bump pixel shaders.
    CGfxShader* m_apPixelShaders[4] = {};
    int m_nQuads = 0, m_nDraws = 0;
};

// The installed renderer (the engine's own until one is installed); never null.
CParticlesRenderer& GetParticlesRenderer();
// Installs a renderer (null: the engine's own again). The caller keeps ownership.
void SetParticlesRenderer(CParticlesRenderer* pRenderer);
// Capacity of a vertex request: min(request, 32768) rounded down to a multiple of 12.
uint32_t ParticleVertexCapacity(uint32_t nRequested);
// The two colours of a quad packed as the vertex takes them: blended A8R8G8B8, additive premultiplied by
// alpha with alpha 0 (channels truncated).
uint32_t PackParticleColour(const float (&colour)[4], int bAlphaBlend);
