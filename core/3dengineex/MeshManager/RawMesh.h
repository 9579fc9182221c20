#pragma once
// The device side of one mesh: 16-bit indices and the vertices in one of the two mesh vertex formats.
// Static meshes keep their vertices in a managed buffer of their own record (SMeshVertexBuffer); meshes
// whose vertices change every frame (cloth) are dynamic: a default-pool buffer refilled with discarding
// locks, released by its owner before a device reset and re-created after it.
//
// Threads: static meshes are made and filled on the mesh loader thread and drawn on the main thread
// after the object is published; dynamic meshes live on the main thread. A record must not be locked
// from two threads; every lock and release resets the device state cache first.
#include <cstdint>

class CGfxBuffer;
class CGfxVertexDeclaration;

// Vertex formats: 36-byte static (position, packed normal, packed tangent, two texture pairs) and
// 52-byte skinned vertices.
constexpr int RAW_FVF_STATIC = 706;
constexpr int RAW_FVF_SKINNED = 4812;
constexpr int RAW_STATIC_STRIDE = 36;
constexpr int RAW_SKINNED_STRIDE = 52;

// A static mesh's vertices. The mesh manager's pooled allocator will hand these out of shared buffers;
// until then each record owns a buffer of its own and its first vertex is 0.
struct SMeshVertexBuffer {
    CGfxBuffer* pBuffer = nullptr;  // counted
    int nFirstVertex = 0;
    int nVertices = 0;
    int nStride = 0;
    int bLocked = 0;
};

struct SRawMesh {
    CGfxBuffer* pDynamicBuffer = nullptr;
    SMeshVertexBuffer* pShared = nullptr;
    CGfxBuffer* pIndices = nullptr;
    int nFvf = 0;
    int nVertices = 0;
    int nIndices = 0;
    int nStride = 0;
    uint8_t b32BitIndices = 0;
    uint8_t bIndicesLocked = 0;
    uint8_t bVerticesLocked = 0;
    uint8_t bDynamic = 0;
};

// Vertex size of a mesh format (0 for any other).
int RawMeshStride(int nFvf);
SRawMesh& CreateRawMesh(int nIndices, int nVertices, SRawMesh& mesh, int nFvf, int bDynamic);
void DestroyRawMesh(SRawMesh& mesh);
void* LockRawMeshIndicesEx(int& b32Bit, SRawMesh& mesh);
void* LockRawMeshIndices(SRawMesh& mesh);
void UnlockRawMeshIndices(SRawMesh& mesh);
void* LockRawMesh(SRawMesh& mesh);
void UnlockRawMesh(SRawMesh& mesh);
// Binds and draws the mesh (triangles, or points with bPointSprites) with whatever effect is set.
void DrawRawMesh(int bPointSprites, SRawMesh& mesh);
void RestoreRawMeshBuffer(SRawMesh& mesh);
int GetRawMeshVertexOffset(const SRawMesh& mesh);
void CopyRawMesh(const SRawMesh& source, SRawMesh& destination);
SMeshVertexBuffer* CopySharedVertexBuffer(const SMeshVertexBuffer& source);
// The declaration of a mesh format (made on first use; null for any other format).
CGfxVertexDeclaration* GetRawMeshDeclaration(int nFvf);
void ReleaseRawMeshDeclarations();

// A dynamic mesh waiting for new vertices; the frame commit copies them in once per frame.
struct SRawMeshRefill {
    SRawMesh* pMesh = nullptr;
    const void* pVertices = nullptr;
    int nVertices = 0;
    int bOnlyWhenMarked = 0;
    int bMarked = 0;
};
// Queues a refill for this frame (the caller keeps the record alive until the commit).
void QueueRawMeshRefill(SRawMeshRefill* pRefill);
// Takes a refill out of the queue (its owner goes away before the commit).
void CancelRawMeshRefill(const SRawMeshRefill* pRefill);
// Copies every queued refill into its mesh in queue order and empties the queue.
void FlushRawMeshRefills();
