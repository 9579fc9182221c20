#pragma once
// The buffers every terrain shares: three index buffers holding the cell patterns of a big node (full
// detail 32 triangles a cell, half detail 8, corners only 2) and a pool of 96 vertex buffers of one
// large node each. A large node keeps its vertices in system memory and leases a pool slot while it is
// drawn; a slot not drawn for 30 node updates expires. Slot 95 is the scratch slot for a node that could
// not get a lease.
//
// Each slot records the node that holds it, so that a device reset, which recreates the buffers empty,
// takes every lease back instead of leaving nodes that name a slot whose contents are gone.
//
// Threads: draws, uploads and expiry run on the thread that draws the frame; leases are plain integers.
#include "3dengineex/Level/TerrainNodes.h"

#include <cstdint>

class CGfxBuffer;
class CGfxVertexDeclaration;

constexpr int TERRAIN_VERTEX_SLOTS = 96;
constexpr int TERRAIN_SCRATCH_SLOT = 95;
constexpr int TERRAIN_LEASE_FRAMES = 30;

struct STerrainVertexSlot {
    CGfxBuffer* pBuffer = nullptr;
    int nFramesLeft = 0;  // 0: free
    c_LEVEL_TERRAIN_NODE_LARGE* pOwner = nullptr;
};

// The full-detail pattern of one cell (96 indices into its 25 vertices), also used for ray tests.
const uint16_t* GetTerrainCellIndices();

// Made with the first terrain and on resource restore: the grass random table, the index buffers, the
// vertex pool and the vertex declaration. ReleaseTerrainShared undoes it.
void InitTerrainShared();
void ReleaseTerrainShared();
void CreateTerrainIndexBuffers();
void ReleaseTerrainIndexBuffers();
// Creates the missing pool buffers; every lease is taken back (the buffers hold nothing yet).
void CreateTerrainVertexBuffers();
void ReleaseTerrainVertexBuffers();

// One node update: the lease loses a frame and is given back at zero.
void ExpireTerrainLease(c_LEVEL_TERRAIN_NODE_LARGE& large);
// Gives the lease back at once.
void ReleaseTerrainLease(c_LEVEL_TERRAIN_NODE_LARGE& large);
void UploadTerrainVertices(STerrainVertexSlot& slot, const STerrainVertex* pBlock);
STerrainVertexSlot& GetTerrainVertexSlot(int nIndex);

// Draws a big node's cells of the 16-bit mask (bit s: cell slot s), at half detail with bLowDetail and,
// with bAllowFlat as well, corners only for a whole flat node (height range below 0.5).
void DrawTerrainBigNode(const c_LEVEL_TERRAIN_NODE_BIG& big, uint32_t nMask, int bLowDetail, int bAllowFlat);
