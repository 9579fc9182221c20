/*
 * Loads a shadow cache file into one vertex and one index buffer and draws them on request.
 * CreateShadowMesh resets a record and queues its address; Run then calls LoadShadowMeshTask,
 * which checks the bytes before CreateShadowMeshBuffers copies them to the device. The ready mark
 * hands the record from one thread to the other: DrawShadowMesh only tests it, while
 * ReleaseShadowMesh blocks on it. Each way out of the load therefore has to pass through
 * MarkReady, after the last write to the record.
 */
#include "3dengineex/MeshManager/ShadowMesh.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/gfx/GfxResources.h"
#include "platform/io/LittleEndian.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr int HEADER_BYTES = 16;

// Nulls the caller's pointer as well, so a second release of the same field does nothing.
void ReleaseBuffer(CGfxBuffer*& pBuffer)
{
    if (pBuffer)
        pBuffer->Release();
    pBuffer = nullptr;
}

// The store must come before the notify: a waiter that wakes and still reads 0 goes back to sleep.
void MarkReady(SShadowMesh& record)
{
    record.bReady.exchange(1);
    record.bReady.notify_all();
}

// The whole file in memory, or false when it cannot be opened or read.
bool ReadWholeFile(const char* szName, std::vector<uint8_t>& arrData)
{
    c_MX_FILE* pFile = OpenResourceFile(szName, false, true);
    if (!pFile)
        return false;
    const int nSize = pFile->GetSize();
    // A negative size must not reach the size_t conversion below, where it would become a huge
    // allocation.
    bool bRead = nSize >= 0;
    if (bRead) {
        arrData.resize(size_t(nSize));
        // A short read counts as a failure, so callers never see a partly filled array.
        bRead = pFile->Read(arrData.data(), nSize) == nSize;
    }
    pFile->Release();
    return bRead;
}

// The counts must fit the bytes that follow the header (64-bit products: a count can be any 32-bit
// value), and every index must name a vertex.
bool CountsFitFile(const std::vector<uint8_t>& arrData, uint32_t nIndices, uint32_t nVertices, int nStride,
                   bool bIndex32)
{
    // Three static vertices and three indices need 16 + 3 * 24 + 3 * 4 = 100 bytes; a longer file
    // also passes. In 32 bits, 0x40000000 indices times 4 would wrap to 0 and seem to fit. The
    // limit of 0x7FFFFFFF keeps both counts valid as the int values they are later cast to.
    const uint64_t nNeeded = uint64_t(HEADER_BYTES) + uint64_t(nVertices) * uint64_t(nStride) + uint64_t(nIndices) * 4u;
    if (nNeeded > arrData.size() || nVertices > 0x7FFFFFFFu || nIndices > 0x7FFFFFFFu)
        return false;
    const uint8_t* pIndices = arrData.data() + HEADER_BYTES + size_t(nVertices) * size_t(nStride);
    for (uint32_t i = 0; i < nIndices; ++i) {
        uint32_t nIndex = LoadLE32(pIndices + 4 * size_t(i));
        // Masked the same way as in the copy to a 16-bit buffer, so the value tested is the value
        // drawn: 0x00010002 is checked as 2.
        if (!bIndex32)
            nIndex &= 0xFFFF;
        if (nIndex >= nVertices)
            return false;
    }
    return true;
}

} // namespace

void SShadowMesh::Run()
{
    LoadShadowMeshTask(*this);
}

// The record must stay at its address until it is ready, because the task points to it. The buffer
// pointers are overwritten without a release, so the record must not own buffers when it comes in.
void CreateShadowMesh(const char* szFileName, SShadowMesh& record, uint32_t nMagic)
{
    record.strFileName = szFileName ? szFileName : "";
    record.nMagic = nMagic;
    record.nRefs.store(1);
    record.bReady.exchange(0);
    record.bValid = 0;
    record.pVertices = record.pIndices = nullptr;
    record.nVertices = record.nIndices = 0;
    // Everything above is set before queueing, since the loader thread may start on the record at
    // once.
    SMeshLoaderTask task;
    task.m_nType = MESH_TASK_SHADOW_MESH;
    task.m_pObject = &record;
    // Without a loader to take it the record would never be ready: it ends failed now.
    if (!c_MESH_MANAGER::QueueTask(task))
        MarkReady(record);
}

void LoadShadowMeshTask(SShadowMesh& record)
{
    std::vector<uint8_t> arrData;
    // The size test has to come before the magic is read from the first four bytes. A file that is
    // absent, too short or of the other kind ends here without a report, with bValid still 0.
    if (!ReadWholeFile(record.strFileName.c_str(), arrData) || arrData.size() < HEADER_BYTES ||
        LoadLE32(arrData.data()) != record.nMagic) {
        MarkReady(record);
        return;
    }
    const uint32_t nIndices = LoadLE32(arrData.data() + 4), nVertices = LoadLE32(arrData.data() + 8);
    const int bIndex32 = LoadLE32(arrData.data() + 12) != 0;
    const bool bSkinned = record.nMagic == SHADOW_MESH_SKINNED_MAGIC;
    const int nStride = bSkinned ? SHADOW_MESH_SKINNED_STRIDE : SHADOW_MESH_STATIC_STRIDE;
    if (!CountsFitFile(arrData, nIndices, nVertices, nStride, bIndex32 != 0)) {
        REPORT_ERROR("Damaged shadow mesh [%s] !", record.strFileName.c_str());
        MarkReady(record);
        return;
    }
    const uint8_t* pVertexData = arrData.data() + HEADER_BYTES;
    // The result is not needed here: bValid tells the drawing thread whether the buffers exist.
    CreateShadowMeshBuffers(record, pVertexData + size_t(nVertices) * size_t(nStride), pVertexData, int(nIndices),
                            int(nVertices), bSkinned ? SHADOW_MESH_SKINNED_FVF : SHADOW_MESH_STATIC_FVF, nStride,
                            bIndex32);
    MarkReady(record);
}

// Expects counts already checked against the source data. The source indices are 32 bits wide
// whatever bIndex32 says; the flag only picks the buffer's format. A count of zero is refused as a
// failure, and bValid is set only after both copies are done.
bool CreateShadowMeshBuffers(SShadowMesh& record, const void* pIndexData, const void* pVertexData, int nIndices,
                             int nVertices, uint32_t nFvf, int nStride, int bIndex32)
{
    record.nIndices = nIndices;
    record.nVertices = nVertices;
    record.nFvf = nFvf;
    record.nStride = nStride;
    record.bIndex32 = bIndex32;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    const uint32_t nVertexBytes = uint32_t(nVertices) * uint32_t(nStride);
    const uint32_t nIndexBytes = uint32_t(nIndices) * (bIndex32 ? 4u : 2u);
    if (!pDevice || nVertexBytes == 0 ||
        pDevice->CreateVertexBuffer(nVertexBytes, 0, nFvf, &record.pVertices) != GFX_OK || !record.pVertices) {
        record.pVertices = nullptr;
        REPORT_ERROR("Cannot create vertex buffer for shadow mesh !");
        return false;
    }
    if (nIndexBytes == 0 ||
        pDevice->CreateIndexBuffer(nIndexBytes, 0, bIndex32 ? GFXFMT_INDEX32 : GFXFMT_INDEX16, &record.pIndices) !=
            GFX_OK ||
        !record.pIndices) {
        record.pIndices = nullptr;
        // A record keeps both buffers or neither, so each failure from here on also gives back
        // what was made before it.
        ReleaseBuffer(record.pVertices);
        REPORT_ERROR("Cannot create index buffer for shadow mesh !");
        return false;
    }
    void* pVertices = nullptr;
    void* pIndices = nullptr;
    if (record.pVertices->Lock(0, 0, &pVertices, 0) != GFX_OK || !pVertices) {
        ReleaseBuffer(record.pVertices);
        ReleaseBuffer(record.pIndices);
        REPORT_ERROR("Cannot lock vertex buffer !");
        return false;
    }
    std::memcpy(pVertices, pVertexData, nVertexBytes);
    record.pVertices->Unlock();
    if (record.pIndices->Lock(0, 0, &pIndices, 0) != GFX_OK || !pIndices) {
        ReleaseBuffer(record.pVertices);
        ReleaseBuffer(record.pIndices);
        REPORT_ERROR("Cannot lock index buffer !");
        return false;
    }
    const uint8_t* pSource = static_cast<const uint8_t*>(pIndexData);
    if (bIndex32) {
        std::memcpy(pIndices, pSource, nIndexBytes);
    } else {
        auto* pOut = static_cast<uint16_t*>(pIndices);
        // Six indices take 24 source bytes but only 12 in the buffer, so they are narrowed one at
        // a time.
        for (int i = 0; i < nIndices; ++i)
            pOut[i] = uint16_t(LoadLE32(pSource + 4 * size_t(i)) & 0xFFFF);
    }
    record.pIndices->Unlock();
    record.bValid = 1;
    return true;
}

// Does not look at nRefs, so the caller decides when the last user is gone. A record that never
// went through CreateShadowMesh still has bReady at 0 and would block here for good.
void ReleaseShadowMesh(SShadowMesh& record)
{
    // Every record ends with its ready mark (the loader sets it, or the queueing when no loader took
    // it), so this wait ends; the buffers are not touched before it.
    record.bReady.wait(0);
    if (record.bValid) {
        ReleaseBuffer(record.pVertices);
        ReleaseBuffer(record.pIndices);
    }
    record.strFileName.clear();
}

void DrawShadowMesh(const SShadowMesh& record)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // bReady is tested before the other fields because the loader may still be writing them while
    // it is 0.
    if (!pInterface || !record.bReady.load() || !record.bValid || !record.pVertices || !record.pIndices)
        return;
    pInterface->SetStreamSource(0, record.pVertices, 0, uint32_t(record.nStride));
    pInterface->SetIndices(record.pIndices);
    pInterface->SetFVF(record.nFvf);
    // The count is in triangles, and the division drops an incomplete last one: 8 indices draw 2.
    pInterface->DrawIndexedPrimitive(0, uint32_t(record.nVertices), uint32_t(record.nIndices / 3));
}

// With the root "data/", the path "data/models/box.x" and section 2 give
// "data/_MeshCache_/$CACHE_models!box.x_2.shd". The root is compared without regard to case, and a
// path outside it is used whole.
std::string GetShadowCacheFileName(const char* szObjectPath, int nSection)
{
    const char* szRoot = GetEngineDataRoot();
    if (!szObjectPath || !szRoot || !*szRoot)
        return {};
    const size_t nRoot = std::strlen(szRoot);
    const char* szRelative = strncasecmp(szObjectPath, szRoot, nRoot) == 0 ? szObjectPath + nRoot : szObjectPath;
    char szName[SHADOW_CACHE_NAME_SIZE];
    // Names longer than the array are cut at 511 characters.
    std::snprintf(szName, sizeof(szName), "$CACHE_%s_%i.shd", szRelative, nSection);
    // Done before the folder is put in front, so that only the object path loses its separators.
    for (char* p = szName; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            *p = '!';
    }
    // The empty root was turned away above, so this index is at least 0.
    const char cLast = szRoot[nRoot - 1];
    const std::string strFolder = std::string(szRoot) + (cLast == '/' || cLast == '\\' ? "" : "/") + "_MeshCache_";
    return strFolder + "/" + szName;
}
