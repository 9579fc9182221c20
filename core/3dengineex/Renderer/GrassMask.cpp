/*
 * Turns one grey bitmap into a list of small mask textures, one for each combination of eight
 * bits. BuildEdgeMaskTextures drives the work: it empties the list, loads and decodes the source,
 * then for each index computes the texels, creates a texture and fills it. The decoder checks
 * sizes and offsets before it reads the bytes they cover. The caller owns the list, and
 * ReleasePassTextures gives its textures back.
 */
#include "3dengineex/Renderer/GrassMask.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Byte sizes of the BMP file header and of the basic info header behind it; the fixed field
// offsets below count from the start of one or the other.
constexpr size_t FILE_HEADER = 14;
constexpr size_t INFO_HEADER = 40;
// One source block per bit of the texture index, so 2 to the power 8 gives the 256 textures; the
// two constants must change together.
constexpr int SOURCE_MASKS = 8;

// Header values that the palette and pixel steps need again. The height keeps its sign because the
// sign tells the row order.
struct SBitmapInfo {
    uint32_t nDataOffset = 0;
    uint32_t nInfoSize = 0;
    int32_t nHeight = 0;
    int nBits = 0;
};

bool ReadHeaders(const uint8_t* pData, size_t nSize, SBitmapInfo& info)
{
    // The size test comes first so that the signature and all fixed header fields lie inside the
    // data. 0x4D42 is "BM" read as a little-endian number.
    if (nSize < FILE_HEADER + INFO_HEADER || LoadLE16(pData) != 0x4D42) {
        REPORT_ERROR(nullptr);
        return false;
    }
    info.nDataOffset = LoadLE32(pData + 10);
    const uint8_t* pInfo = pData + FILE_HEADER;
    info.nInfoSize = LoadLE32(pInfo);
    const int32_t nWidth = int32_t(LoadLE32(pInfo + 4));
    info.nHeight = int32_t(LoadLE32(pInfo + 8));
    info.nBits = LoadLE16(pInfo + 14);
    if (info.nBits != 8 && info.nBits != 24) {
        REPORT_ERROR("Must be 24 or 8 bit bitmap !");
        return false;
    }
    if (LoadLE32(pInfo + 16) != 0) {
        REPORT_ERROR("Compression not supported !");
        return false;
    }
    // A negative height is valid in a BMP and means that the rows are stored from the top down.
    if (nWidth != EDGE_MASK_SOURCE_WIDTH || (info.nHeight != EDGE_MASK_SOURCE_HEIGHT && info.nHeight != -EDGE_MASK_SOURCE_HEIGHT)) {
        REPORT_ERROR("Must be 128x64 bitmap !");
        return false;
    }
    return true;
}

// The palette's grey values; its count is the used-colour count (0: 256) clamped to 256, and it must lie
// between the headers and the pixel data.
bool ReadPaletteGreys(const uint8_t* pData, size_t nSize, const SBitmapInfo& info, std::vector<uint8_t>& arrGreys)
{
    const uint32_t nUsed = LoadLE32(pData + FILE_HEADER + 32);
    const size_t nColours = nUsed == 0 ? 256 : std::min<size_t>(nUsed, 256);
    const size_t nStart = FILE_HEADER + size_t(info.nInfoSize);
    // The palette may run neither into the pixel data nor past the end of the file, whichever
    // comes first.
    const size_t nEnd = std::min<size_t>(nSize, info.nDataOffset);
    // nStart > nEnd must be tested before the subtraction, which would wrap round in unsigned
    // arithmetic. With a 40-byte info header and 256 colours of 4 bytes, the palette starts at 54
    // and the pixels can start at 1078 at the earliest.
    if (info.nInfoSize < INFO_HEADER || nStart > nEnd || (nEnd - nStart) / 4 < nColours) {
        REPORT_ERROR("Damaged bitmap palette !");
        return false;
    }
    arrGreys.resize(nColours);
    for (size_t i = 0; i < nColours; ++i) {
        const uint8_t* p = pData + nStart + 4 * i;
        // The sum is an int of at most 765, so the average fits a byte. All three channels weigh
        // the same, so their order in the file does not matter.
        arrGreys[i] = uint8_t((p[0] + p[1] + p[2]) / 3);
    }
    return true;
}

} // namespace

bool DecodeEdgeMaskSource(const uint8_t* pData, size_t nSize, uint8_t* pGrey)
{
    SBitmapInfo info;
    if (!pData || !ReadHeaders(pData, nSize, info))
        return false;
    std::vector<uint8_t> arrGreys;
    if (info.nBits == 8 && !ReadPaletteGreys(pData, nSize, info, arrGreys))
        return false;
    const size_t nPixelBytes = size_t(info.nBits / 8);
    // BMP rows are padded to a multiple of 4 bytes. At this width both depths already fit: 384
    // bytes for 24 bits and 128 for 8.
    const size_t nStride = (EDGE_MASK_SOURCE_WIDTH * nPixelBytes + 3) & ~size_t(3);
    // Dividing the remaining bytes by the stride avoids a product that could overflow; a 24-bit
    // source needs 64 * 384 = 24576 bytes after the offset.
    if (info.nDataOffset > nSize || (nSize - info.nDataOffset) / nStride < size_t(EDGE_MASK_SOURCE_HEIGHT)) {
        REPORT_ERROR("Bitmap pixel data cut short !");
        return false;
    }
    for (int y = 0; y < EDGE_MASK_SOURCE_HEIGHT; ++y) {
        // A positive height means the file starts with the bottom row, so file row 0 goes to
        // output row 63.
        const int nRow = info.nHeight > 0 ? EDGE_MASK_SOURCE_HEIGHT - 1 - y : y;
        const uint8_t* pRow = pData + info.nDataOffset + size_t(y) * nStride;
        uint8_t* pOut = pGrey + size_t(nRow) * EDGE_MASK_SOURCE_WIDTH;
        for (int x = 0; x < EDGE_MASK_SOURCE_WIDTH; ++x) {
            if (info.nBits == 24) {
                const uint8_t* p = pRow + 3 * size_t(x);
                pOut[x] = uint8_t((p[0] + p[1] + p[2]) / 3);
                continue;
            }
            // A palette may have fewer than 256 entries, so a pixel byte can point past its end.
            // Rows decoded before such a pixel stay in the output buffer.
            if (pRow[x] >= arrGreys.size()) {
                REPORT_ERROR("Bitmap pixel [%i, %i] names colour %i of a palette of %i !", x, nRow, pRow[x],
                             int(arrGreys.size()));
                return false;
            }
            pOut[x] = arrGreys[pRow[x]];
        }
    }
    return true;
}

bool LoadEdgeMaskSource(uint8_t* pGrey)
{
    const char* szRoot = GetEngineDataRoot();
    if (!szRoot || !*szRoot)
        return false;
    const std::string strPath = std::string(szRoot) + "/Liquids/LavaMaskSource.bmp";
    c_MX_FILE* pFile = OpenResourceFile(strPath.c_str(), false, true);
    if (!pFile) {
        REPORT_ERROR("Cannot open [%s] !", strPath.c_str());
        return false;
    }
    // A negative size would become a huge unsigned count, so it is raised to 0 first.
    std::vector<uint8_t> arrData(size_t(std::max(pFile->GetSize(), 0)));
    const bool bRead = pFile->Read(arrData.data(), int(arrData.size())) == int(arrData.size());
    // Released before the result is tested, so that the failure path gives the file back too.
    pFile->Release();
    if (!bRead) {
        REPORT_ERROR("Cannot read [%s] !", strPath.c_str());
        return false;
    }
    return DecodeEdgeMaskSource(arrData.data(), arrData.size(), pGrey);
}

void ComputeEdgeMask(const uint8_t* pGrey, int nIndex, uint8_t* pOut)
{
    // White is the neutral start for the minimum below; index 255 skips all blocks and stays
    // white.
    std::fill(pOut, pOut + EDGE_MASK_EDGE * EDGE_MASK_EDGE, uint8_t(255));
    for (int k = 0; k < SOURCE_MASKS; ++k) {
        if (nIndex & (1 << k))
            continue;
        // Block 4 starts at (64, 32) and block 5 at (64, 0). Index 0xFE has only bit 0 clear, so
        // its texture is a plain copy of block 0 at (0, 32).
        const int x0 = (k / 2) * EDGE_MASK_EDGE, y0 = (k % 2 == 0) ? EDGE_MASK_EDGE : 0;
        for (int y = 0; y < EDGE_MASK_EDGE; ++y) {
            const uint8_t* pRow = pGrey + size_t(y0 + y) * EDGE_MASK_SOURCE_WIDTH + size_t(x0);
            uint8_t* pMask = pOut + size_t(y) * EDGE_MASK_EDGE;
            for (int x = 0; x < EDGE_MASK_EDGE; ++x)
                pMask[x] = std::min(pMask[x], pRow[x]);
        }
    }
}

// The row length and count come from the texture, so the data must hold m_nWidth * m_nHeight
// bytes.
bool FillL8Texture(c_D3DTEXTURE* pTexture, const uint8_t* pData)
{
    if (!pTexture || !pTexture->m_pTexture)
        return false;
    SGfxLockedRect locked;
    if (pTexture->m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK || !locked.pBits) {
        REPORT_ERROR(nullptr);
        return false;
    }
    // Rows are copied one at a time because the locked pitch may be larger than the width.
    for (int y = 0; y < pTexture->m_nHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.nPitch),
                    pData + size_t(y) * size_t(pTexture->m_nWidth), size_t(pTexture->m_nWidth));
    pTexture->m_pTexture->UnlockRect(0);
    return true;
}

void ReleasePassTextures(std::vector<c_D3DTEXTURE*>& arrPassTextures)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (c_D3DTEXTURE* pTexture : arrPassTextures) {
        if (pInterface && pTexture)
            pInterface->ReleaseTexture(pTexture, 1);
    }
    arrPassTextures.clear();
}

void BuildEdgeMaskTextures(std::vector<c_D3DTEXTURE*>& arrPassTextures)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    pInterface->InvalidateStateCache(0);
    ReleasePassTextures(arrPassTextures);
    std::vector<uint8_t> arrGrey(size_t(EDGE_MASK_SOURCE_WIDTH) * EDGE_MASK_SOURCE_HEIGHT, 255);
    // A decode that fails halfway has already written some rows, so the buffer is made white again
    // as a whole.
    if (!LoadEdgeMaskSource(arrGrey.data()))
        std::fill(arrGrey.begin(), arrGrey.end(), uint8_t(255));
    uint8_t arrMask[EDGE_MASK_EDGE * EDGE_MASK_EDGE];
    for (int i = 0; i < EDGE_MASK_TEXTURES; ++i) {
        ComputeEdgeMask(arrGrey.data(), i, arrMask);
        c_D3DTEXTURE* pTexture = pInterface->CreateRenderTarget(EDGE_MASK_EDGE, EDGE_MASK_EDGE, GFXFMT_L8, 0, 0);
        FillL8Texture(pTexture, arrMask);
        // Appended even when the fill fails, so that list position i still belongs to mask i.
        arrPassTextures.push_back(pTexture);
    }
}
