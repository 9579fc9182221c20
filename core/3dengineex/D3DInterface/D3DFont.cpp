#include "3dengineex/D3DInterface/D3DFont.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr const char* SYSTEM_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";

struct SFaceFile {
    const char* szFace;
    const char* szRegular;
    const char* szBold;
};

const SFaceFile s_arrSystemFaces[] = {
    {"Fixedsys", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
    {"Courier New", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
    {"Times New Roman", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
};

bool FileExists(const std::string& strPath)
{
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile)
        std::fclose(pFile);
    return pFile != nullptr;
}

// The face file: the data folder's own fonts first, then the system's DejaVu faces.
std::string FindFaceFile(const char* szFace, bool bBold)
{
    const std::string strTitle = c_D3DFONT::SanitiseFaceName(szFace);
    std::string strData = CFileManager::GetDataFolder().GetText();
    if (!strTitle.empty() && !strData.empty()) {
        if (strData.back() != '/' && strData.back() != '\\')
            strData += '/';
        const std::string strPath = strData + "Fonts/" + strTitle + ".ttf";
        if (FileExists(strPath))
            return strPath;
    }
    const char* szFile = bBold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const SFaceFile& face : s_arrSystemFaces) {
        if (szFace && strcasecmp(szFace, face.szFace) == 0)
            szFile = bBold ? face.szBold : face.szRegular;
    }
    return std::string(SYSTEM_FONT_FOLDER) + szFile;
}

} // namespace

std::string c_D3DFONT::SanitiseFaceName(const char* szFace)
{
    std::string strTitle;
    for (const char* p = szFace ? szFace : ""; *p && strTitle.size() < 64; ++p) {
        if (std::isalnum(uint8_t(*p)) || *p == '-' || *p == '_')
            strTitle += *p;
    }
    return strTitle;
}

c_D3DFONT::~c_D3DFONT()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && m_pTexture)
        pInterface->ReleaseTexture(m_pTexture, 1);
}

bool c_D3DFONT::Create(const char* szFace, int nHeight, int, int, int, int nWeight, int, int, int, int)
{
    // A GDI height is in logical units of about 4/3 pixel; small fonts stay readable.
    const int nPixels = std::max(12, std::abs(nHeight) * 4 / 3);
    const std::string strPath = FindFaceFile(szFace, nWeight >= 700);
    if (!Rasterise(strPath, nPixels)) {
        REPORT_ERROR("Cannot create font [%s] from [%s] !", szFace ? szFace : "", strPath.c_str());
        return false;
    }
    return true;
}

bool c_D3DFONT::Rasterise(const std::string& strPath, int nPixels)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return false;
    FT_Library pLibrary = nullptr;
    if (FT_Init_FreeType(&pLibrary))
        return false;
    FT_Face pFace = nullptr;
    bool bOk = FT_New_Face(pLibrary, strPath.c_str(), 0, &pFace) == 0 && FT_Set_Pixel_Sizes(pFace, 0, FT_UInt(nPixels)) == 0;
    std::vector<uint8_t> arrCoverage(size_t(m_nTextureSize) * m_nTextureSize);
    if (bOk) {
        m_nAscent = int(pFace->size->metrics.ascender >> 6);
        m_nLineHeight = int(pFace->size->metrics.height >> 6);
        int x = 1, y = 1, nRowHeight = 0;
        for (int c = 32; c < 256; ++c) {
            // Characters 128..255 are read as Latin-1 code points.
            if (FT_Load_Char(pFace, FT_ULong(c), FT_LOAD_RENDER))
                continue;
            const FT_Bitmap& bitmap = pFace->glyph->bitmap;
            const int w = int(bitmap.width), h = int(bitmap.rows);
            if (x + w + 1 >= m_nTextureSize) {
                x = 1;
                y += nRowHeight + 1;
                nRowHeight = 0;
            }
            if (y + h + 1 >= m_nTextureSize || w > 255 || h > 255)
                break;
            for (int row = 0; row < h; ++row)
                std::memcpy(&arrCoverage[size_t(y + row) * m_nTextureSize + x], bitmap.buffer + row * bitmap.pitch,
                            size_t(w));
            SGlyph& glyph = m_arrGlyphs[c];
            glyph = {uint16_t(x), uint16_t(y), uint8_t(w), uint8_t(h), int8_t(pFace->glyph->bitmap_left),
                     int8_t(pFace->glyph->bitmap_top), uint8_t(std::min<long>(255, pFace->glyph->advance.x >> 6))};
            x += w + 1;
            nRowHeight = std::max(nRowHeight, h);
        }
    }
    if (pFace)
        FT_Done_Face(pFace);
    FT_Done_FreeType(pLibrary);
    if (!bOk)
        return false;
    m_pTexture = pInterface->CreateRenderTarget(m_nTextureSize, m_nTextureSize, GFXFMT_A8R8G8B8, 0, 1);
    if (!m_pTexture || !m_pTexture->m_pTexture)
        return false;
    SGfxLockedRect locked;
    pInterface->InvalidateStateCache(0);
    if (m_pTexture->m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK)
        return false;
    for (int row = 0; row < m_nTextureSize; ++row) {
        auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(row) * locked.nPitch);
        for (int col = 0; col < m_nTextureSize; ++col)
            pRow[col] = uint32_t(arrCoverage[size_t(row) * m_nTextureSize + col]) << 24 | 0xFFFFFF;
    }
    m_pTexture->m_pTexture->UnlockRect(0);
    return true;
}

SFontExtent c_D3DFONT::MeasureText(const char* szText, float fScale) const
{
    SFontExtent extent;
    if (!szText)
        return extent;
    int nLine = 0, nLines = 1;
    for (const char* p = szText; *p; ++p) {
        if (*p == '\n') {
            ++nLines;
            nLine = 0;
            continue;
        }
        nLine += m_arrGlyphs[uint8_t(*p)].nAdvance;
        extent.nWidth = std::max(extent.nWidth, nLine);
    }
    extent.nWidth = int(float(extent.nWidth) * fScale);
    extent.nHeight = int(float(nLines * m_nLineHeight) * fScale);
    return extent;
}

void c_D3DFONT::DrawText(const char* szText, const int arrRect[4], uint32_t nColour, int, const uint32_t* pColours,
                         float fScale)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !m_pTexture || !szText || !arrRect)
        return;
    struct SVertex {
        float x, y, z, rhw;
        uint32_t nColour;
        float u, v;
    };
    std::vector<SVertex> arrVertices;
    const float fInv = 1.0f / float(m_nTextureSize);
    float fPenX = float(arrRect[0]), fBaseline = float(arrRect[1]) + float(m_nAscent) * fScale;
    for (size_t i = 0; szText[i]; ++i) {
        const uint8_t c = uint8_t(szText[i]);
        if (c == '\n') {
            fPenX = float(arrRect[0]);
            fBaseline += float(m_nLineHeight) * fScale;
            continue;
        }
        const SGlyph& glyph = m_arrGlyphs[c];
        const uint32_t nCharColour = pColours ? pColours[i] : nColour;
        if (glyph.nWidth && glyph.nHeight) {
            const float x0 = fPenX + float(glyph.nLeft) * fScale, y0 = fBaseline - float(glyph.nTop) * fScale;
            const float x1 = x0 + float(glyph.nWidth) * fScale, y1 = y0 + float(glyph.nHeight) * fScale;
            const float u0 = float(glyph.x) * fInv, v0 = float(glyph.y) * fInv;
            const float u1 = float(glyph.x + glyph.nWidth) * fInv, v1 = float(glyph.y + glyph.nHeight) * fInv;
            const SVertex arrQuad[6] = {{x0, y0, 0, 1, nCharColour, u0, v0}, {x1, y0, 0, 1, nCharColour, u1, v0},
                                        {x0, y1, 0, 1, nCharColour, u0, v1}, {x1, y0, 0, 1, nCharColour, u1, v0},
                                        {x1, y1, 0, 1, nCharColour, u1, v1}, {x0, y1, 0, 1, nCharColour, u0, v1}};
            arrVertices.insert(arrVertices.end(), arrQuad, arrQuad + 6);
        }
        fPenX += float(glyph.nAdvance) * fScale;
    }
    if (arrVertices.empty())
        return;
    pInterface->SetProgram(nullptr);
    pInterface->SetVertexShader(nullptr);
    pInterface->SetPixelShader(nullptr);
    pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    pInterface->SetRenderState(GFXRS_ZENABLE, 0);
    pInterface->SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    pInterface->SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    pInterface->SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    pInterface->SetTexture(0, m_pTexture->m_pTexture);
    pInterface->SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_POINT);
    pInterface->SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_POINT);
    pInterface->SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    pInterface->SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1);
    pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(arrVertices.size() / 3), arrVertices.data(),
                                sizeof(SVertex));
    pInterface->SetRenderState(GFXRS_ZENABLE, 1);
}
