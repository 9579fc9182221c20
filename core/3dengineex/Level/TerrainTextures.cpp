// The terrain's texture list and stamp slots: the level names its ground textures and its 16 stamp
// meshes in one list, the last 16 entries being the stamps.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cstdio>
#include <string>

void c_LEVEL_TERRAIN::BuildNameLists(const CSStringA* pNames, int nNames)
{
    const int nTextures = nNames - 16;
    for (int i = 0; i < nNames; ++i) {
        if (i < nTextures)
            m_arrTextures.push_back(nullptr);
        m_arrNames.push_back(pNames[i]);
    }
    for (int s = 0; s < 16; ++s)
        SetStampMesh(s, nTextures + s >= 0 ? pNames[nTextures + s].GetText() : "");
}

// The textures are read on the calling thread: resources become GL objects when first drawn, so the
// load has nothing to wait for on the drawing thread.
void c_LEVEL_TERRAIN::LoadTextures()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const bool bCanLoad = CanLoadTerrainResources();
    for (size_t i = 0; i < m_arrTextures.size(); ++i) {
        const CSStringA& strName = m_arrNames[i];
        if (bCanLoad && !strName.IsEmpty())
            m_arrTextures[i] = pInterface->LoadTexture(strName.GetText(), 1, 1, 0, 1, 1, 0);
    }
    if (bCanLoad)
        LoadBorderTexture();
    m_bReady.exchange(1);
}

void c_LEVEL_TERRAIN::ReleaseTextures()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (c_D3DTEXTURE* pTexture : m_arrTextures) {
        if (pInterface && pTexture)
            pInterface->ReleaseTexture(pTexture, 1);
    }
    m_arrTextures.clear();
    if (pInterface && m_pBorderTexture)
        pInterface->ReleaseTexture(m_pBorderTexture, 1);
    m_pBorderTexture = nullptr;
}

void c_LEVEL_TERRAIN::XchTextureSet(const CSStringA* pNames, int nNames)
{
    WaitUntilReady();
    m_bReady.exchange(0);
    m_arrNames.clear();
    ReleaseTextures();
    BuildNameLists(pNames, nNames);
    LoadTextures();
}

void c_LEVEL_TERRAIN::ReloadTextures()
{
    WaitUntilReady();
    ReleaseTextures();
    m_arrTextures.assign(m_arrNames.size() > 16 ? m_arrNames.size() - 16 : 0, nullptr);
    LoadTextures();
}

c_D3DTEXTURE* c_LEVEL_TERRAIN::GetTexture(int nIndex) const
{
    if (nIndex > 15)
        return nullptr;
    if (nIndex < 0 || size_t(nIndex) >= m_arrTextures.size()) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    return m_arrTextures[size_t(nIndex)];
}

c_D3DTEXTURE* c_LEVEL_TERRAIN::GetTextureOrNull(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_arrTextures.size() ? m_arrTextures[size_t(nIndex)] : nullptr;
}

namespace {

// A slot's mesh gives its use back. Once the mesh manager is gone it has freed every mesh itself.
void DropStampMesh(c_OBJECT*& pMesh)
{
    if (pMesh && c_MESH_MANAGER::IsRunning())
        pMesh->Release();
    pMesh = nullptr;
}

} // namespace

// Stamp meshes are shared with the mesh manager; the terrain keeps its 16 slots and the weights of each
// cell. Without a running mesh manager (tools, tests) a slot keeps only its name.
void c_LEVEL_TERRAIN::SetStampMesh(int nSlot, const char* szName)
{
    if (nSlot < 0 || nSlot > 15) {
        REPORT_ERROR("Stamp slot %i is not 0 to 15 !", nSlot);
        return;
    }
    DropStampMesh(m_apStampMeshes[nSlot]);
    m_astrStampNames[nSlot] = szName ? szName : "";
    if (!m_astrStampNames[nSlot].IsEmpty() && c_MESH_MANAGER::IsRunning())
        m_apStampMeshes[nSlot] = c_MESH_MANAGER::GetObject(m_astrStampNames[nSlot].GetText());
}

void c_LEVEL_TERRAIN::ReleaseStampMeshes()
{
    for (c_OBJECT*& pMesh : m_apStampMeshes)
        DropStampMesh(pMesh);
}

void c_LEVEL_TERRAIN::ClearStampMesh(int nSlot)
{
    if (nSlot < 0 || nSlot > 15) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (m_astrStampNames[nSlot].IsEmpty())
        return;
    m_bStampsChanged = 1;
    DropStampMesh(m_apStampMeshes[nSlot]);
    m_astrStampNames[nSlot] = "";
    for (c_LEVEL_TERRAIN_NODE_SMALL* pNode : m_arrCellNodes) {
        if (pNode)
            pNode->ClearStampWeight(nSlot);
    }
}

void c_LEVEL_TERRAIN_NODE_BIG::GetTextures(c_D3DTEXTURE* arrTextures[4], c_VECTOR& vMask, c_VECTOR& vMapScales) const
{
    const uint32_t nWord = m_pTerrain->GetTextureSetWord(m_nBigX, m_nBigY);
    float arrScales[4];
    for (int k = 0; k < 4; ++k) {
        const int nIndex = int((nWord >> (8 * k)) & 0xFF);
        arrTextures[k] = m_pTerrain->GetTexture(nIndex);
        arrScales[k] = nIndex < 12 ? 1.0f : TerrainSettings().TextureMapScale;
    }
    vMapScales = {arrScales[0], arrScales[1], arrScales[2], arrScales[3]};
    vMask = {1.0f, 1.0f, 1.0f, 1.0f};
}

bool c_LEVEL_TERRAIN::DumpBlendMap(const char* szFolder) const
{
    if (!m_tables.pBlend || !szFolder)
        return false;
    const int nWidth = m_nSamplesX + m_nSamplesX / 16;
    const int nHeight = m_nSamplesY + m_nSamplesY / 16;
    char szName[64];
    std::snprintf(szName, sizeof(szName), "amap_%i_%i.raw", nWidth, nHeight);
    const std::string strPath = std::string(szFolder) + "/" + szName;
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const size_t nWords = size_t(nWidth) * size_t(nHeight);
    const bool bOk = std::fwrite(m_tables.pBlend, sizeof(uint32_t), nWords, pFile) == nWords;
    return std::fclose(pFile) == 0 && bOk;
}
