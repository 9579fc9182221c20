/*
 * Holds the index buffers, vertex buffer pool and vertex declaration that all terrains draw with,
 * and draws big nodes from them. A draw asks its large node for a buffer, which copies the node's
 * system-memory vertices into a free pool slot or renews the lease it already has. When no slot is
 * free, the vertices go through the scratch slot for that one draw. A slot's pOwner and the node's
 * m_pLease point at each other, so they have to be set and cleared together. The create functions
 * do nothing without a device and can be called again to fill in what is missing.
 */
#include "3dengineex/Level/TerrainBuffers.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/TerrainGrass.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxResources.h"

#include <array>
#include <cstring>

namespace {

// Each slot has room for a complete large node, so a node can lease whichever slot is free.
constexpr uint32_t VERTEX_BUFFER_BYTES = TERRAIN_LARGE_VERTICES * sizeof(STerrainVertex);

// These values index both PATTERN_SIZES and the array of shared index buffers, so the order has to
// match.
enum ETerrainIndexBuffer { INDICES_FULL, INDICES_HALF, INDICES_CORNERS, INDEX_BUFFER_COUNT };
// Indices per cell; divided by 3 they give the 32, 8 and 2 triangles of a cell.
constexpr int PATTERN_SIZES[INDEX_BUFFER_COUNT] = {96, 24, 6};

// Vertex numbers are 5 * row + column in the cell's 5 x 5 grid. This pattern uses just the even
// rows and columns, so each of its squares spans two samples.
const uint16_t HALF_PATTERN[24] = {0, 2, 10, 2, 12, 10, 2, 4, 12, 4, 14, 12, 10, 12, 20, 12, 22, 20, 12, 14, 22, 14, 24, 22};
const uint16_t CORNER_PATTERN[6] = {0, 4, 20, 4, 24, 20};

struct STerrainShared {
    CGfxBuffer* arrIndexBuffers[INDEX_BUFFER_COUNT] = {};
    STerrainVertexSlot arrSlots[TERRAIN_VERTEX_SLOTS];
    CGfxVertexDeclaration* pDeclaration = nullptr;
};

STerrainShared& Shared()
{
    static STerrainShared s_shared;
    return s_shared;
}

const std::array<uint16_t, 96>& FullPattern()
{
    static const std::array<uint16_t, 96> s_arrPattern = [] {
        std::array<uint16_t, 96> arr{};
        int i = 0;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // The two triangles of one square: c = 1, r = 2 gives v = 11 and the indices 11,
                // 12, 16 and 12, 17, 16.
                const uint16_t v = uint16_t(5 * r + c);
                for (uint16_t n : {v, uint16_t(v + 1), uint16_t(v + 5), uint16_t(v + 1), uint16_t(v + 6), uint16_t(v + 5)})
                    arr[size_t(i++)] = n;
            }
        }
        return arr;
    }();
    return s_arrPattern;
}

const uint16_t* Pattern(int nBuffer)
{
    return nBuffer == INDICES_FULL ? FullPattern().data() : nBuffer == INDICES_HALF ? HALF_PATTERN : CORNER_PATTERN;
}

CGfxDevice* Device()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->GetDevice() : nullptr;
}

bool IsOutOfMemory(GfxResult nResult)
{
    return nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY;
}

void ReleaseBuffer(CGfxBuffer*& pBuffer)
{
    if (pBuffer)
        pBuffer->Release();
    pBuffer = nullptr;
}

void CreateDeclaration()
{
    CGfxDevice* pDevice = Device();
    if (!pDevice || Shared().pDeclaration)
        return;
    // The offsets describe the memory layout of STerrainVertex and have to follow any change to
    // it. UBYTE4N reaches the shader as four values from 0 to 1.
    const SGfxVertexElement arrElements[] = {
        {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},
        {0, 12, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
        {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 1},
        {0, 20, GFXDECLTYPE_UBYTE4N, 0, GFXDECLUSAGE_TEXCOORD, 0},
    };
    if (pDevice->CreateVertexDeclaration(arrElements, 4, &Shared().pDeclaration) != GFX_OK)
        REPORT_ERROR(nullptr);
}

void ReleaseDeclaration()
{
    if (Shared().pDeclaration)
        Shared().pDeclaration->Release();
    Shared().pDeclaration = nullptr;
}

void DropLease(STerrainVertexSlot& slot)
{
    // The owner's pointer is cleared before the slot forgets its owner; otherwise the node would
    // go on drawing from a slot that another node may fill.
    if (slot.pOwner)
        slot.pOwner->m_pLease = nullptr;
    slot.pOwner = nullptr;
    slot.nFramesLeft = 0;
}

} // namespace

const uint16_t* GetTerrainCellIndices()
{
    return FullPattern().data();
}

STerrainVertexSlot& GetTerrainVertexSlot(int nIndex)
{
    return Shared().arrSlots[nIndex];
}

void InitTerrainShared()
{
    FillTerrainRandomTable();
    CreateTerrainIndexBuffers();
    CreateTerrainVertexBuffers();
}

void ReleaseTerrainShared()
{
    ReleaseTerrainIndexBuffers();
    ReleaseTerrainVertexBuffers();
}

void CreateTerrainIndexBuffers()
{
    CGfxDevice* pDevice = Device();
    if (!pDevice)
        return;
    GetD3DInterface()->InvalidateStateCache(0);
    for (int b = 0; b < INDEX_BUFFER_COUNT; ++b) {
        CGfxBuffer*& pBuffer = Shared().arrIndexBuffers[b];
        if (pBuffer)
            continue;
        // One pattern copy for each of the 16 cells: the full-detail buffer holds 16 * 96 = 1536
        // indices, 3072 bytes.
        const int nCount = 16 * PATTERN_SIZES[b];
        const GfxResult nResult = pDevice->CreateIndexBuffer(uint32_t(nCount) * 2, 0, GFXFMT_INDEX16, &pBuffer);
        if (nResult != GFX_OK || !pBuffer) {
            if (IsOutOfMemory(nResult))
                REPORT_ERROR("Cannot create index buffer (out of memory) !");
            REPORT_ERROR(nullptr);
            // A null entry lets a later call try this buffer again.
            pBuffer = nullptr;
            continue;
        }
        void* pData = nullptr;
        if (pBuffer->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
            REPORT_ERROR("Cannot lock index buffer !");
            continue;
        }
        auto* pIndices = static_cast<uint16_t*>(pData);
        const uint16_t* pPattern = Pattern(b);
        for (int s = 0; s < 16; ++s) {
            // Cell slot s has its own 25 vertices, so its indices are shifted by 25 * s: index 6
            // of slot 3 becomes 81. The highest is 15 * 25 + 24 = 399, well within 16 bits.
            for (int i = 0; i < PATTERN_SIZES[b]; ++i)
                pIndices[s * PATTERN_SIZES[b] + i] = uint16_t(pPattern[i] + TERRAIN_CELL_VERTICES * s);
        }
        pBuffer->Unlock();
    }
}

void ReleaseTerrainIndexBuffers()
{
    for (CGfxBuffer*& pBuffer : Shared().arrIndexBuffers)
        ReleaseBuffer(pBuffer);
}

void CreateTerrainVertexBuffers()
{
    CGfxDevice* pDevice = Device();
    if (!pDevice)
        return;
    for (STerrainVertexSlot& slot : Shared().arrSlots) {
        // The lease is dropped even when the buffer is kept, so the next draw of its node uploads
        // the vertices again.
        DropLease(slot);
        if (slot.pBuffer)
            continue;
        const GfxResult nResult = pDevice->CreateVertexBuffer(VERTEX_BUFFER_BYTES, GFXUSAGE_DYNAMIC, 0, &slot.pBuffer);
        if (nResult != GFX_OK || !slot.pBuffer) {
            if (IsOutOfMemory(nResult))
                REPORT_ERROR("Cannot create vertex buffer (out of memory) !");
            REPORT_ERROR("Cannot create vertex buffer with specified size (%i) !", int(VERTEX_BUFFER_BYTES));
            slot.pBuffer = nullptr;
        }
    }
    CreateDeclaration();
}

void ReleaseTerrainVertexBuffers()
{
    for (STerrainVertexSlot& slot : Shared().arrSlots) {
        DropLease(slot);
        ReleaseBuffer(slot.pBuffer);
    }
    ReleaseDeclaration();
}

void UploadTerrainVertices(STerrainVertexSlot& slot, const STerrainVertex* pBlock)
{
    if (!slot.pBuffer || !pBlock)
        return;
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->InvalidateStateCache(0);
    void* pData = nullptr;
    // Discarding lets the driver hand out fresh memory instead of waiting for draws that still
    // read the old contents. Nothing of the old contents survives, so the whole block has to be
    // written.
    if (slot.pBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
        slot.pBuffer->Unlock();
        return;
    }
    std::memcpy(pData, pBlock, VERTEX_BUFFER_BYTES);
    slot.pBuffer->Unlock();
}

CGfxBuffer* c_LEVEL_TERRAIN_NODE_LARGE::AcquireVertexBuffer()
{
    // A running lease is only renewed, without an upload. Vertices changed in the meantime reach
    // the buffer only through a separate UploadTerrainVertices call or a new lease.
    if (m_pLease) {
        m_pLease->nFramesLeft = TERRAIN_LEASE_FRAMES;
        return m_pLease->pBuffer;
    }
    // Slots 0 to 94 are searched; the scratch slot is left out so that it stays available when all
    // the others are leased.
    for (int i = 0; i < TERRAIN_SCRATCH_SLOT; ++i) {
        STerrainVertexSlot& slot = Shared().arrSlots[i];
        if (slot.nFramesLeft != 0 || !slot.pBuffer)
            continue;
        slot.pOwner = this;
        m_pLease = &slot;
        UploadTerrainVertices(slot, m_pVertices);
        slot.nFramesLeft = TERRAIN_LEASE_FRAMES;
        return slot.pBuffer;
    }
    return nullptr;
}

void ExpireTerrainLease(c_LEVEL_TERRAIN_NODE_LARGE& large)
{
    STerrainVertexSlot* pSlot = large.m_pLease;
    if (!pSlot)
        return;
    // A slot taken back (reset) or handed to another node is no longer this node's.
    if (pSlot->pOwner != &large) {
        large.m_pLease = nullptr;
        return;
    }
    // Each draw sets the count back to 30, so the slot is freed by the thirtieth update in a row
    // without a draw.
    if (--pSlot->nFramesLeft <= 0)
        DropLease(*pSlot);
}

void ReleaseTerrainLease(c_LEVEL_TERRAIN_NODE_LARGE& large)
{
    // The owner test keeps a node with an outdated pointer from ending another node's lease.
    if (large.m_pLease && large.m_pLease->pOwner == &large)
        DropLease(*large.m_pLease);
    large.m_pLease = nullptr;
}

void DrawTerrainBigNode(const c_LEVEL_TERRAIN_NODE_BIG& big, uint32_t nMask, int bLowDetail, int bAllowFlat)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !big.IsUsed())
        return;
    c_LEVEL_TERRAIN_NODE_LARGE& large = *big.m_pLarge;
    CGfxBuffer* pBuffer = large.AcquireVertexBuffer();
    if (!pBuffer) {
        STerrainVertexSlot& scratch = Shared().arrSlots[TERRAIN_SCRATCH_SLOT];
        // The scratch slot gets no owner and is filled anew for each such draw, since it may still
        // hold another node's vertices.
        scratch.nFramesLeft = 0;
        UploadTerrainVertices(scratch, large.m_pVertices);
        pBuffer = scratch.pBuffer;
        if (!pBuffer)
            return;
    }
    pInterface->SetVertexDeclaration(Shared().pDeclaration);
    // The byte offset puts the big node's first vertex at index 0, which lets all big nodes share
    // the same index buffers.
    pInterface->SetStreamSource(0, pBuffer, uint32_t(sizeof(STerrainVertex)) * uint32_t(big.m_nBaseVertex),
                                sizeof(STerrainVertex));
    int nBuffer = INDICES_FULL;
    // Corners are used only when all 16 cells are drawn and the height range is below 0.5: a range
    // of 0.3 with mask 0xFFFF qualifies, but with one cell masked out the node gets the half
    // pattern.
    if (bLowDetail)
        nBuffer = nMask == 0xFFFF && bAllowFlat && big.m_vBoxMax.z - big.m_vBoxMin.z < 0.5f ? INDICES_CORNERS
                                                                                             : INDICES_HALF;
    pInterface->SetIndices(Shared().arrIndexBuffers[nBuffer]);
    const uint32_t nCellTriangles = uint32_t(PATTERN_SIZES[nBuffer] / 3);
    // A whole node takes a single call, 16 * 32 = 512 triangles at full detail.
    if (nMask == 0xFFFF) {
        pInterface->DrawIndexedPrimitive(0, TERRAIN_BIG_VERTICES, 16 * nCellTriangles);
        return;
    }
    // A partial mask costs one call per set bit: 0x0005 draws cell slots 0 and 2.
    for (int s = 0; s < 16; ++s) {
        if (nMask & (1u << s))
            pInterface->DrawIndexedPrimitive(TERRAIN_CELL_VERTICES * s, TERRAIN_CELL_VERTICES, nCellTriangles);
    }
}
