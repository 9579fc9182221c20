#pragma once
// Shadow meshes: position-and-normal meshes prepared for shadow-volume extrusion, read from shadow cache
// files ("$CACHE_<object path>_<section>.shd" under the data folder's "_MeshCache_") on the mesh loader
// thread the first time the stencil shadows need them. Meshes that share a node share one record by
// reference count. This system only reads the cache files.
//
// Cache file (little-endian): magic (0x00F6668F static, 0x00F6667F skinned), index count I, vertex count
// V, index size flag (0: 16-bit buffer), V vertices (24 bytes static: position, normal; 40 bytes
// skinned: position, three weights, four bone bytes, normal), I indices of 32 bits each (a 16-bit
// buffer keeps their low halves). A file whose counts do not fit its size, or whose indices reach past
// its vertices, is refused as damaged.
//
// Threads: the loader thread fills a record and then sets its ready mark (with a notify); the drawing
// thread reads ready and valid before touching the buffers; releasing the last reference waits for the
// ready mark, so buffers are never released while the loader still writes them.
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <atomic>
#include <cstdint>
#include <string>

class CGfxBuffer;

constexpr uint32_t SHADOW_MESH_STATIC_MAGIC = 0x00F6668F;
constexpr uint32_t SHADOW_MESH_SKINNED_MAGIC = 0x00F6667F;
constexpr uint32_t SHADOW_MESH_STATIC_FVF = 18;     // XYZ | NORMAL
constexpr uint32_t SHADOW_MESH_SKINNED_FVF = 4124;  // XYZB4 | LASTBETA_UBYTE4 | NORMAL
constexpr int SHADOW_MESH_STATIC_STRIDE = 24;
constexpr int SHADOW_MESH_SKINNED_STRIDE = 40;
constexpr int SHADOW_CACHE_NAME_SIZE = 512;

struct SShadowMesh final : public c_ASYNCTASK_ITEM {
    std::string strFileName;
    uint32_t nMagic = SHADOW_MESH_STATIC_MAGIC;
    CGfxBuffer* pVertices = nullptr;
    CGfxBuffer* pIndices = nullptr;
    int32_t nVertices = 0;
    int32_t nIndices = 0;
    uint32_t nFvf = SHADOW_MESH_STATIC_FVF;
    int32_t nStride = SHADOW_MESH_STATIC_STRIDE;
    int32_t bIndex32 = 0;
    std::atomic<int32_t> nRefs{1};
    // Set once loading has ended, successfully or not; valid and the buffers are written before it.
    std::atomic<int32_t> bReady{0};
    int32_t bValid = 0;

    void Run() override;
    const char* GetName() const override { return strFileName.c_str(); }
    int IsUrgent() const override { return 0; }
    int GetPriority() const override { return 0; }
};

// Fills the record for the file and queues its load (a record the loader cannot take ends failed at once).
void CreateShadowMesh(const char* szFileName, SShadowMesh& record, uint32_t nMagic);
// The loader's task: reads the file and creates the buffers; always ends with the ready mark.
void LoadShadowMeshTask(SShadowMesh& record);
// Creates and fills both buffers; false (reported, no buffers kept) when one cannot be made or locked.
bool CreateShadowMeshBuffers(SShadowMesh& record, const void* pIndexData, const void* pVertexData, int nIndices,
                             int nVertices, uint32_t nFvf, int nStride, int bIndex32);
// Waits for the ready mark, then releases the buffers of a valid record.
void ReleaseShadowMesh(SShadowMesh& record);
// Draws a ready and valid record with whatever effect is set; nothing otherwise.
void DrawShadowMesh(const SShadowMesh& record);
// The cache file of a mesh node: "<data>_MeshCache_/$CACHE_<path>_<section>.shd", the path without the
// data root and with '/', ':' and '\' turned into '!'. Empty without a data root.
std::string GetShadowCacheFileName(const char* szObjectPath, int nSection);
