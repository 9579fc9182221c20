// The border texture of a terrain: a luminance mask of its water cells, baked by a developer command
// into the textures folder and taken by the terrain whenever its file exists.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Texels per altitude sample in the mask, and the side of a cell's block.
constexpr int MASK_SCALE = 2;
// Texels along one side of a cell: 4 altitude samples times MASK_SCALE 2. The two constants have
// to change together, or the painted blocks no longer line up with the mask size.
constexpr int CELL_BLOCK = 8;

// The name relative to the textures folder.
std::string BorderTextureName(const CSStringA& strLevel)
{
    // Only the text after the last path separator is kept, and an extension stays in it:
    // "maps/hill.x" gives "DLandTextures/hill.x_bdr.dds". Levels whose names differ only in their
    // folders therefore share one border texture.
    const char* szName = strLevel.GetText();
    const char* szTitle = szName;
    for (const char* p = szName; *p; ++p) {
        if (IsVfsSeparator(*p))
            szTitle = p + 1;
    }
    return std::string("DLandTextures/") + szTitle + "_bdr.dds";
}

} // namespace

std::string c_LEVEL_TERRAIN::GetBorderTexturePath() const
{
    const char* szRoot = GetEngineDataRoot();
    if (!szRoot || !*szRoot)
        return {};
    return ToHostPath((std::string(szRoot) + "/textures/" + BorderTextureName(m_strName)).c_str()).GetText();
}

void c_LEVEL_TERRAIN::LoadBorderTexture()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // The host path serves only the existence test; the load takes the name relative to the
    // textures folder. Both come from BorderTextureName, so they name the same file.
    const std::string strPath = GetBorderTexturePath();
    std::error_code error;
    // The error_code overload keeps a failed file query from throwing; it counts as a missing
    // file, and the texture already held stays.
    if (!pInterface || strPath.empty() || !std::filesystem::exists(strPath, error))
        return;
    c_D3DTEXTURE* pLoaded = pInterface->LoadTexture(BorderTextureName(m_strName).c_str(), 0, 0, 0, 1, 0, 0);
    if (m_pBorderTexture)
        pInterface->ReleaseTexture(m_pBorderTexture, 1);
    m_pBorderTexture = pLoaded;
}

void c_LEVEL_TERRAIN_NODE_SMALL::PaintWaterMask(int nWidth, int nHeight, uint8_t* pMask) const
{
    if (!m_bHasWater)
        return;
    // Cell column 3 covers texels 24 to 31. The upper bounds are clamped to the mask, so a cell
    // reaching past its edge is cut off instead of written outside the array.
    for (int y = CELL_BLOCK * m_nRow; y < std::min(CELL_BLOCK * (m_nRow + 1), nHeight); ++y) {
        for (int x = CELL_BLOCK * m_nCol; x < std::min(CELL_BLOCK * (m_nCol + 1), nWidth); ++x)
            pMask[size_t(y) * size_t(nWidth) + size_t(x)] = 255;
    }
}

bool c_LEVEL_TERRAIN::BakeWaterMask() const
{
    const bool bWater = std::any_of(m_arrCellNodes.begin(), m_arrCellNodes.end(),
                                    [](const c_LEVEL_TERRAIN_NODE_SMALL* pNode) { return pNode && pNode->m_bHasWater; });
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const std::string strPath = GetBorderTexturePath();
    if (!bWater || !pInterface || !pInterface->GetDevice() || strPath.empty())
        return false;
    // A grid 10 cells wide has 40 samples a row and so 80 texels, which is 10 blocks of 8.
    const int nWidth = MASK_SCALE * m_nSamplesX, nHeight = MASK_SCALE * m_nSamplesY;
    std::vector<uint8_t> arrMask(size_t(nWidth) * size_t(nHeight), 0);
    for (const c_LEVEL_TERRAIN_NODE_SMALL* pNode : m_arrCellNodes) {
        if (pNode)
            pNode->PaintWaterMask(nWidth, nHeight, arrMask.data());
    }
    CGfxTexture* pTexture = nullptr;
    if (pInterface->GetDevice()->CreateTexture(uint32_t(nWidth), uint32_t(nHeight), 1, 0, GFXFMT_L8, GFXPOOL_SYSTEMMEM,
                                               &pTexture) != GFX_OK)
        return false;
    SGfxLockedRect locked;
    bool bSaved = false;
    if (pTexture->LockRect(0, locked, nullptr, 0) == GFX_OK) {
        // Rows are copied one at a time because the texture's pitch may be larger than its width,
        // while the mask is packed without gaps.
        for (int y = 0; y < nHeight; ++y)
            std::copy_n(&arrMask[size_t(y) * size_t(nWidth)], nWidth, static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch);
        pTexture->UnlockRect(0);
        std::error_code error;
        // A failure here is not tested on its own: without the folder the save below fails and is
        // reported.
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
        bSaved = SaveSurfaceToFile(strPath.c_str(), IMAGE_FILE_DDS, *pTexture->Level(0));
        if (!bSaved)
            REPORT_ERROR("Cannot save border texture [%s] !", strPath.c_str());
    }
    pTexture->Release();
    return bSaved;
}
