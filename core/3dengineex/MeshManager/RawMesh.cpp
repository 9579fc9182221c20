/*
 * Creates, fills, draws and frees meshes made of a vertex buffer and a 16-bit index buffer, in a
 * static or a skinned vertex layout chosen by the FVF code. A non-dynamic mesh reaches its
 * vertices through an SMeshVertexBuffer record, and CopyRawMesh lets several records share one
 * buffer; a dynamic mesh holds its buffer directly and can have it rebuilt by
 * RestoreRawMeshBuffer. Lock flags reject a second lock, so a successful lock has to be paired
 * with its unlock. Refills are queued as pointers and copied into their meshes by
 * FlushRawMeshRefills. The two vertex declarations are shared by all meshes and made on first use.
 */
#include "3dengineex/MeshManager/RawMesh.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The queue does not own its entries: a refill, its mesh and its vertex data have to live until
// the flush, or be taken out with CancelRawMeshRefill.
std::vector<SRawMeshRefill*> s_arrRefills;
CGfxVertexDeclaration* s_pStaticDeclaration = nullptr;
CGfxVertexDeclaration* s_pSkinnedDeclaration = nullptr;

// The offsets add up to 12 + 4 + 4 + 8 + 8 = 36 bytes, which has to agree with RAW_STATIC_STRIDE
// and with the data written into the buffer.
const SGfxVertexElement s_arrStaticElements[] = {
    {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},  {0, 12, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
    {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_TANGENT, 0}, {0, 20, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 0},
    {0, 28, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 1},
};
// The skinned layout puts three weights and four bone indices after the position: 12 + 12 + 4 + 4
// + 4 + 8 + 8 = 52 bytes, to be kept in step with RAW_SKINNED_STRIDE.
const SGfxVertexElement s_arrSkinnedElements[] = {
    {0, 0, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_POSITION, 0},     {0, 12, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_BLENDWEIGHT, 0},
    {0, 24, GFXDECLTYPE_UBYTE4, 0, GFXDECLUSAGE_BLENDINDICES, 0}, {0, 28, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
    {0, 32, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_TANGENT, 0},    {0, 36, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 0},
    {0, 44, GFXDECLTYPE_FLOAT2, 0, GFXDECLUSAGE_TEXCOORD, 1},
};

CGfxDevice* Device()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->GetDevice() : nullptr;
}

void ResetCache()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->InvalidateStateCache(0);
}

void ReportBufferFailure(GfxResult nResult, const char* szOutOfMemory)
{
    // Both kinds of memory shortage, system and video, give the readable message; other failures
    // are reported without text.
    if (nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY)
        REPORT_ERROR("%s", szOutOfMemory);
    else
        REPORT_ERROR(nullptr);
}

CGfxBuffer* CreateVertexBuffer(const SRawMesh& mesh)
{
    CGfxDevice* pDevice = Device();
    CGfxBuffer* pBuffer = nullptr;
    // A negative vertex count gives size 0 instead of wrapping to a huge unsigned number. A
    // missing device is turned into an error code so that it takes the same reporting path.
    const GfxResult nResult = pDevice ? pDevice->CreateVertexBuffer(uint32_t(std::max(0, mesh.nStride * mesh.nVertices)),
                                                                    GFXUSAGE_DYNAMIC, uint32_t(mesh.nFvf), &pBuffer)
                                      : GFXERR_INVALIDCALL;
    if (nResult != GFX_OK)
        ReportBufferFailure(nResult, "Cannot create vertex buffer (out of memory) !");
    return pBuffer;
}

void* LockBuffer(CGfxBuffer* pBuffer, uint32_t nFlags)
{
    void* pData = nullptr;
    // Offset 0 with size 0 asks for the whole buffer.
    return pBuffer->Lock(0, 0, &pData, nFlags) == GFX_OK ? pData : nullptr;
}

} // namespace

// An unknown code gives 0, which also makes the size of a vertex buffer created with it 0.
int RawMeshStride(int nFvf)
{
    return nFvf == RAW_FVF_STATIC ? RAW_STATIC_STRIDE : nFvf == RAW_FVF_SKINNED ? RAW_SKINNED_STRIDE : 0;
}

SRawMesh& CreateRawMesh(int nIndices, int nVertices, SRawMesh& mesh, int nFvf, int bDynamic)
{
    // Overwrites the record without releasing what it held, so a mesh in use has to go through
    // DestroyRawMesh first.
    mesh = SRawMesh();
    mesh.nFvf = nFvf;
    mesh.nVertices = nVertices;
    mesh.nIndices = nIndices;
    mesh.bDynamic = uint8_t(bDynamic ? 1 : 0);
    mesh.nStride = RawMeshStride(nFvf);
    // A bad count is only reported. Creation goes on, with the index buffer size held at 0 or
    // above.
    if (nIndices <= 0)
        REPORT_ERROR("Bad number of faces in mesh (%i) !", nIndices);
    if (bDynamic) {
        mesh.pDynamicBuffer = CreateVertexBuffer(mesh);
    } else {
        CGfxBuffer* pBuffer = CreateVertexBuffer(mesh);
        // A static mesh without vertices gets no index buffer either, so later locks report an
        // error. A dynamic mesh carries on, and its vertex buffer can still be made by
        // RestoreRawMeshBuffer.
        if (!pBuffer)
            return mesh;
        mesh.pShared = new SMeshVertexBuffer{pBuffer, 0, nVertices, mesh.nStride, 0};
    }
    CGfxDevice* pDevice = Device();
    // Two bytes per index: 300 indices take 600 bytes, and no index can go beyond vertex 65535.
    const GfxResult nResult = pDevice ? pDevice->CreateIndexBuffer(uint32_t(std::max(0, nIndices) * 2), 0,
                                                                   GFXFMT_INDEX16, &mesh.pIndices)
                                      : GFXERR_INVALIDCALL;
    if (nResult != GFX_OK)
        ReportBufferFailure(nResult, "Cannot create index buffer (out of memory) !");
    return mesh;
}

// Release gives up only this mesh's reference, so buffers shared through CopyRawMesh live until
// the last copy is destroyed. The record around a shared vertex buffer belongs to one mesh and is
// deleted. Pointers are set to null, which makes a second call harmless.
void DestroyRawMesh(SRawMesh& mesh)
{
    if (mesh.pIndices) {
        ResetCache();
        mesh.pIndices->Release();
        mesh.pIndices = nullptr;
    }
    if (mesh.pShared) {
        mesh.pShared->pBuffer->Release();
        delete mesh.pShared;
        mesh.pShared = nullptr;
    }
    if (mesh.pDynamicBuffer) {
        ResetCache();
        mesh.pDynamicBuffer->Release();
        mesh.pDynamicBuffer = nullptr;
    }
}

// When the indices are already locked, b32Bit is left as the caller set it.
void* LockRawMeshIndicesEx(int& b32Bit, SRawMesh& mesh)
{
    if (mesh.bIndicesLocked) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    b32Bit = mesh.b32BitIndices;
    return LockRawMeshIndices(mesh);
}

void* LockRawMeshIndices(SRawMesh& mesh)
{
    if (mesh.bIndicesLocked || !mesh.pIndices) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    ResetCache();
    void* pData = LockBuffer(mesh.pIndices, 0);
    if (!pData) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    // Set only after the lock succeeded, so a failed lock must not be followed by an unlock.
    mesh.bIndicesLocked = 1;
    return pData;
}

void UnlockRawMeshIndices(SRawMesh& mesh)
{
    if (!mesh.bIndicesLocked || !mesh.pIndices) {
        REPORT_ERROR(nullptr);
        return;
    }
    mesh.bIndicesLocked = 0;
    mesh.pIndices->Unlock();
}

void* LockRawMesh(SRawMesh& mesh)
{
    if (!mesh.bDynamic) {
        if (!mesh.pShared || mesh.pShared->bLocked) {
            REPORT_ERROR(nullptr);
            return nullptr;
        }
        ResetCache();
        void* pData = LockBuffer(mesh.pShared->pBuffer, 0);
        mesh.pShared->bLocked = pData ? 1 : 0;
        // The buffer is locked from its start, so the result is moved on to this mesh's first
        // vertex: first vertex 10 with 36-byte vertices gives 360 bytes.
        return pData ? static_cast<uint8_t*>(pData) + mesh.pShared->nFirstVertex * mesh.nStride : nullptr;
    }
    if (mesh.bVerticesLocked) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    // A dynamic mesh without a buffer gives null without a report, so callers have to check the
    // result.
    if (!mesh.pDynamicBuffer)
        return nullptr;
    mesh.bVerticesLocked = 1;
    ResetCache();
    // Discarding throws the old contents away, so the caller has to write all vertices it will
    // draw. The static path above locks without it and keeps them.
    void* pData = LockBuffer(mesh.pDynamicBuffer, GFXLOCK_DISCARD);
    if (!pData) {
        REPORT_ERROR(nullptr);
        mesh.bVerticesLocked = 0;
    }
    return pData;
}

void UnlockRawMesh(SRawMesh& mesh)
{
    if (!mesh.bDynamic) {
        if (!mesh.pShared || !mesh.pShared->bLocked) {
            REPORT_ERROR(nullptr);
            return;
        }
        mesh.pShared->bLocked = 0;
        mesh.pShared->pBuffer->Unlock();
        return;
    }
    if (!mesh.bVerticesLocked) {
        REPORT_ERROR(nullptr);
        return;
    }
    // Cleared even when the buffer is gone, so that the mesh does not stay locked for good.
    mesh.bVerticesLocked = 0;
    if (mesh.pDynamicBuffer)
        mesh.pDynamicBuffer->Unlock();
}

// Creates a declaration the first time its layout is asked for; if that fails, the pointer stays
// null and the next call tries again. The caller gets no reference of its own and must not release
// the result.
CGfxVertexDeclaration* GetRawMeshDeclaration(int nFvf)
{
    CGfxDevice* pDevice = Device();
    if (!pDevice)
        return nullptr;
    if (nFvf == RAW_FVF_STATIC && !s_pStaticDeclaration)
        pDevice->CreateVertexDeclaration(s_arrStaticElements, int(std::size(s_arrStaticElements)), &s_pStaticDeclaration);
    if (nFvf == RAW_FVF_SKINNED && !s_pSkinnedDeclaration)
        pDevice->CreateVertexDeclaration(s_arrSkinnedElements, int(std::size(s_arrSkinnedElements)),
                                         &s_pSkinnedDeclaration);
    return nFvf == RAW_FVF_STATIC ? s_pStaticDeclaration : nFvf == RAW_FVF_SKINNED ? s_pSkinnedDeclaration : nullptr;
}

void ReleaseRawMeshDeclarations()
{
    for (CGfxVertexDeclaration** ppDeclaration : {&s_pStaticDeclaration, &s_pSkinnedDeclaration}) {
        if (*ppDeclaration)
            (*ppDeclaration)->Release();
        *ppDeclaration = nullptr;
    }
}

void DrawRawMesh(int bPointSprites, SRawMesh& mesh)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxBuffer* pVertices = mesh.bDynamic ? mesh.pDynamicBuffer : (mesh.pShared ? mesh.pShared->pBuffer : nullptr);
    if (!pInterface || !pVertices || !mesh.pIndices) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (CGfxVertexDeclaration* pDeclaration = GetRawMeshDeclaration(mesh.nFvf))
        pInterface->SetVertexDeclaration(pDeclaration);
    else
        REPORT_ERROR(nullptr);
    pInterface->SetStreamSource(0, pVertices, 0, uint32_t(mesh.nStride));
    SGfxCaps caps;
    pInterface->GetDeviceCaps(caps);
    // Point sprites draw one point per vertex and ignore the indices; otherwise three indices make
    // a triangle, so 300 indices give 100.
    const uint32_t nPrimitives = bPointSprites ? uint32_t(mesh.nVertices) : uint32_t(mesh.nIndices) / 3;
    // A device limit of 0 is taken as no limit.
    if (caps.nMaxPrimitiveCount && nPrimitives > caps.nMaxPrimitiveCount) {
        REPORT_ERROR("Cannot draw mode than [%i] primitives at once !", int(caps.nMaxPrimitiveCount));
        return;
    }
    if (bPointSprites) {
        pInterface->SetIndices(nullptr);
        pInterface->DrawPrimitive(GFXPT_POINTLIST, 0, nPrimitives);
        return;
    }
    pInterface->SetIndices(mesh.pIndices);
    pInterface->DrawIndexedPrimitive(0, uint32_t(mesh.nVertices), nPrimitives);
    if (mesh.bDynamic)
        pInterface->SetFVF(uint32_t(mesh.nFvf));
}

// The old pointer is overwritten, not released, so the previous buffer has to be gone by now.
// Non-dynamic meshes are left alone.
void RestoreRawMeshBuffer(SRawMesh& mesh)
{
    if (mesh.bDynamic)
        mesh.pDynamicBuffer = CreateVertexBuffer(mesh);
}

int GetRawMeshVertexOffset(const SRawMesh& mesh)
{
    return mesh.bDynamic || !mesh.pShared ? 0 : mesh.pShared->nFirstVertex * mesh.nStride;
}

SMeshVertexBuffer* CopySharedVertexBuffer(const SMeshVertexBuffer& source)
{
    // The record is duplicated but the buffer is shared, so vertices written through one copy show
    // in the other. The lock flag is copied too, so the source should be unlocked at this point.
    auto* pCopy = new SMeshVertexBuffer(source);
    if (pCopy->pBuffer)
        pCopy->pBuffer->AddRef();
    return pCopy;
}

void CopyRawMesh(const SRawMesh& source, SRawMesh& destination)
{
    if (source.bDynamic)
        REPORT_ERROR("Unsupported !");
    // Copies all fields first, then replaces the ones that must not simply be shared. The
    // destination's earlier buffers are not released here.
    destination = source;
    // A dynamic buffer is not shared: after the report, a copy of a dynamic mesh has indices but
    // no vertices.
    destination.pDynamicBuffer = nullptr;
    if (destination.pIndices)
        destination.pIndices->AddRef();
    destination.pShared = source.pShared ? CopySharedVertexBuffer(*source.pShared) : nullptr;
}

void QueueRawMeshRefill(SRawMeshRefill* pRefill)
{
    if (pRefill && pRefill->pMesh)
        s_arrRefills.push_back(pRefill);
}

void CancelRawMeshRefill(const SRawMeshRefill* pRefill)
{
    // Takes out all entries with this pointer, as the same refill can be queued more than once.
    s_arrRefills.erase(std::remove(s_arrRefills.begin(), s_arrRefills.end(), pRefill), s_arrRefills.end());
}

void FlushRawMeshRefills()
{
    for (SRawMeshRefill* pRefill : s_arrRefills) {
        // A refill that waits for its mark is passed over here, yet still leaves the queue with
        // the clear at the end, so it has to be queued again.
        if (pRefill->bOnlyWhenMarked && !pRefill->bMarked)
            continue;
        pRefill->bMarked = 0;
        SRawMesh& mesh = *pRefill->pMesh;
        void* pData = LockRawMesh(mesh);
        if (!pData)
            continue;
        // Copies no more than the mesh can hold: 120 queued vertices for a mesh of 100 copy 100.
        // The size is counted in static vertices, so both the data and the mesh have to use the
        // static layout.
        const int nVertices = std::min(pRefill->nVertices, mesh.nVertices);
        std::memcpy(pData, pRefill->pVertices, size_t(std::max(0, nVertices)) * RAW_STATIC_STRIDE);
        UnlockRawMesh(mesh);
    }
    s_arrRefills.clear();
}
