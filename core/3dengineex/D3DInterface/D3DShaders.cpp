// Built-in shaders (files, texts and the text builder with its two caches) and the screen quads drawn
// with them.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Opens and reads a shader file; empty with a report when it cannot be read.
bool ReadShaderFile(const char* szPath, std::string& strText, const char* szKind)
{
    c_MX_FILE* pFile = OpenResourceFile(szPath, false, true);
    if (!pFile) {
        REPORT_ERROR("Cannot assemble %s shader from file [%s] (cannot open file) !", szKind, szPath);
        return false;
    }
    const int nSize = pFile->GetSize();
    if (nSize <= 0) {
        pFile->Release();
        REPORT_ERROR(nullptr);
        return false;
    }
    strText.resize(size_t(nSize));
    strText.resize(size_t(std::max(pFile->Read(strText.data(), nSize), 0)));
    pFile->Release();
    return true;
}

CGfxShader* CreateShader(CGfxDevice* pDevice, const std::string& strText, bool bPixel, const char* szAssembleError,
                         const char* szCreateError, const char* szPath)
{
    CGfxShader* pShader = nullptr;
    const GfxResult nResult = bPixel ? pDevice->CreatePixelShader(strText, &pShader)
                                     : pDevice->CreateVertexShader(strText, &pShader);
    if (nResult == GFXERR_INVALIDCALL) {
        REPORT_ERROR(szAssembleError, szPath);
        return nullptr;
    }
    if (nResult != GFX_OK) {
        REPORT_ERROR(szCreateError, szPath);
        return nullptr;
    }
    return pShader;
}

} // namespace

CGfxShader* c_D3DINTERFACE::LoadPixelShader(const char* szName)
{
    CCriticalSectionLock lock(m_csInterface);
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_PIXEL_SHADERS, szPath);
    std::string strText;
    if (!ReadShaderFile(szPath, strText, "pixel"))
        return nullptr;
    return CreateShader(m_pDevice, strText, true, "Cannot assemble pixel shader from file [%s] !",
                        "Cannot create pixel shader from file [%s] !", szPath);
}

CGfxShader* c_D3DINTERFACE::LoadVertexShader(const char* szName)
{
    CCriticalSectionLock lock(m_csInterface);
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_VERTEX_SHADERS, szPath);
    std::string strText;
    if (!ReadShaderFile(szPath, strText, "vertex"))
        return nullptr;
    return CreateShader(m_pDevice, strText, false, "Cannot assemble vertex shader from file [%s] !",
                        "Cannot create vertex shader from file [%s] !", szPath);
}

CGfxShader* c_D3DINTERFACE::CreatePixelShaderFromText(const char* szText)
{
    return CreateShader(m_pDevice, szText ? szText : "", true, "Cannot assemble pixel shader from string !%s",
                        "Cannot create pixel shader from string !%s", "");
}

CGfxShader* c_D3DINTERFACE::CreateVertexShaderFromText(const char* szText)
{
    return CreateShader(m_pDevice, szText ? szText : "", false, "Cannot assemble vertex shader from string !%s",
                        "Cannot create vertex shader from string !%s", "");
}

void c_D3DINTERFACE::BeginShaderText()
{
    int nExpected = 0;
    while (!m_bShaderTextBusy.compare_exchange_strong(nExpected, 1)) {
        nExpected = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::memset(m_szShaderText, 0, sizeof(m_szShaderText));
    m_nShaderTextLen = 0;
}

void c_D3DINTERFACE::AddShaderLine(const char* szLine)
{
    if (m_bShaderTextBusy.load() != 1)
        REPORT_ERROR(nullptr);
    const std::string strLine = std::string(szLine ? szLine : "") + " \n";
    for (char c : strLine) {
        if (m_nShaderTextLen >= SHADER_TEXT_LIMIT) {
            REPORT_ERROR(nullptr);
            return;
        }
        m_szShaderText[m_nShaderTextLen++] = c;
    }
}

CGfxShader* c_D3DINTERFACE::EndShaderText(std::vector<SShaderCacheRecord*>& arrCache, bool bPixel)
{
    if (m_bShaderTextBusy.load() != 1)
        REPORT_ERROR(nullptr);
    if (m_nShaderTextLen == 0) {
        REPORT_ERROR("Empty code !");
        m_bShaderTextBusy.exchange(0);
        return nullptr;
    }
    CGfxShader* pShader = nullptr;
    bool bFound = false;
    for (SShaderCacheRecord* pRecord : arrCache) {
        if (pRecord->strText == m_szShaderText) {
            pShader = pRecord->pShader;
            bFound = true;
            break;
        }
    }
    if (!bFound) {
        auto* pRecord = new SShaderCacheRecord{nullptr, m_szShaderText};
        pRecord->pShader = bPixel ? CreatePixelShaderFromText(m_szShaderText) : CreateVertexShaderFromText(m_szShaderText);
        arrCache.push_back(pRecord);
        pShader = pRecord->pShader;
    }
    m_bShaderTextBusy.exchange(0);
    return pShader;
}

CGfxShader* c_D3DINTERFACE::EndPixelShaderText()
{
    return EndShaderText(m_arrPixelShaderCache, true);
}

CGfxShader* c_D3DINTERFACE::EndVertexShaderText()
{
    return EndShaderText(m_arrVertexShaderCache, false);
}

void c_D3DINTERFACE::ShaderCachesOnLostDevice()
{
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache})
        for (SShaderCacheRecord* pRecord : *pCache)
            if (pRecord->pShader) {
                pRecord->pShader->Release();
                pRecord->pShader = nullptr;
            }
}

void c_D3DINTERFACE::ShaderCachesOnResetDevice()
{
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache}) {
        for (SShaderCacheRecord* pRecord : *pCache) {
            if (pRecord->pShader) {
                REPORT_ERROR(nullptr);
                pRecord->pShader->Release();
            }
            pRecord->pShader = pCache == &m_arrPixelShaderCache ? CreatePixelShaderFromText(pRecord->strText.c_str())
                                                                : CreateVertexShaderFromText(pRecord->strText.c_str());
        }
    }
}

void c_D3DINTERFACE::ReleaseShaderCaches()
{
    ShaderCachesOnLostDevice();
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache}) {
        for (SShaderCacheRecord* pRecord : *pCache)
            delete pRecord;
        pCache->clear();
    }
}

// ---- screen quads ----

namespace {

const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

bool IsBlendedFormat(const c_D3DTEXTURE* pTexture)
{
    if (!pTexture)
        return false;
    const uint32_t f = pTexture->m_nFormat;
    return f == GFXFMT_A8R8G8B8 || f == GFXFMT_A4R4G4B4 || f == GFXFMT_DXT3 || f == GFXFMT_DXT5;
}

CGfxResource* DeviceTexture(c_D3DTEXTURE* pTexture)
{
    return pTexture ? pTexture->m_pTexture : nullptr;
}

} // namespace

void c_D3DINTERFACE::SetQuadStates(uint32_t nZFunc, bool bBlend, int nFilter, uint32_t nFilterStages, int bWrap)
{
    SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    SetVertexShader(nullptr);
    SetRenderState(GFXRS_ZENABLE, 0);
    SetRenderState(GFXRS_ZWRITEENABLE, 0);
    SetRenderState(GFXRS_ZFUNC, nZFunc);
    SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    SetRenderState(GFXRS_ALPHABLENDENABLE, bBlend ? 1 : 0);
    if (bBlend) {
        SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    }
    const uint32_t nFilterValue = nFilter == 1 ? GFXTEXF_POINT : GFXTEXF_LINEAR;
    for (uint32_t nStage = 0; nStage < 3; ++nStage) {
        if (!(nFilterStages & (1u << nStage)) || nFilter < 1 || nFilter > 3)
            continue;
        SetSamplerState(nStage, GFXSAMP_MINFILTER, nFilterValue);
        SetSamplerState(nStage, GFXSAMP_MAGFILTER, nFilterValue);
    }
    SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    const uint32_t nAddress = bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP;
    SetSamplerState(0, GFXSAMP_ADDRESSU, nAddress);
    SetSamplerState(0, GFXSAMP_ADDRESSV, nAddress);
}

void c_D3DINTERFACE::SetQuadShader(std::initializer_list<const char*> lines, c_D3DTEXTURE* const* pTextures,
                                   int nStages, uint32_t nColor)
{
    for (int nStage = 0; nStage < 3; ++nStage)
        SetTexture(uint32_t(nStage), nStage < nStages ? DeviceTexture(pTextures[nStage]) : nullptr);
    static const char* const s_arrTexcoords[3] = {"dcl t0.xy", "dcl t1.xy", "dcl t2.xy"};
    static const char* const s_arrSamplers[3] = {"dcl_2d s0", "dcl_2d s1", "dcl_2d s2"};
    BeginShaderText();
    AddShaderLine("ps_2_0");
    for (int nStage = 0; nStage < nStages; ++nStage)
        AddShaderLine(s_arrTexcoords[nStage]);
    for (int nStage = 0; nStage < nStages; ++nStage)
        AddShaderLine(s_arrSamplers[nStage]);
    for (const char* szLine : lines)
        AddShaderLine(szLine);
    SetPixelShader(EndPixelShaderText());
    SetPixelShaderConstantColor(nColor, 0);
}

void c_D3DINTERFACE::DrawQuadVertices(const float* pVertices, int nTexcoords)
{
    const uint32_t nFvf = GFXFVF_XYZRHW | (uint32_t(nTexcoords) << GFXFVF_TEXCOUNT_SHIFT);
    SetFVF(nFvf);
    DrawIndexedPrimitiveUP(4, 2, QUAD_INDICES, pVertices, GfxFvfStride(nFvf));
    SetFVF(0);
    SetPixelShader(nullptr);
}

int c_D3DINTERFACE::DrawTexturedQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0,
                                     float v0, float u1, float v1, uint32_t nColor, int bForceBlend, int nFilter,
                                     int bWrap, int bFar)
{
    if (pTexture && !pTexture->IsReady())
        return 0;
    SetQuadStates(bFar ? GFXCMP_ALWAYS : GFXCMP_LESSEQUAL, bForceBlend || IsBlendedFormat(pTexture), nFilter, 1, bWrap);
    if (pTexture)
        SetQuadShader({"texld r0, t0, s0", "mul r0, r0, c0", "mov oC0, r0"}, &pTexture, 1, nColor);
    else
        SetQuadShader({"mov r0, c0", "mov oC0, r0"}, &pTexture, 0, nColor);
    const float z = bFar ? 0.999f : 0.5f;
    const float arrVertices[4][6] = {{x0, y0, z, 1, u0, v0}, {x1, y0, z, 1, u1, v0}, {x0, y1, z, 1, u0, v1},
                                     {x1, y1, z, 1, u1, v1}};
    DrawQuadVertices(&arrVertices[0][0], 1);
    return 1;
}

int c_D3DINTERFACE::DrawTwoTextureQuad(c_D3DTEXTURE* pBase, c_D3DTEXTURE* pOverlay, float x0, float y0, float x1,
                                       float y1, const float arrUv0[4], const float arrUv1[4], uint32_t nColor,
                                       int nFilter, int bWrap)
{
    if ((pBase && !pBase->IsReady()) || (pOverlay && !pOverlay->IsReady()))
        return 0;
    SetQuadStates(GFXCMP_ALWAYS, IsBlendedFormat(pBase), nFilter, 3, bWrap);
    c_D3DTEXTURE* arrTextures[2] = {pBase, pOverlay};
    if (pBase && pOverlay)
        SetQuadShader({"texld r0, t0, s0", "texld r1, t1, s1", "lrp r2.rgb, r1.a, c0, r0", "mov r2.a, r0.a",
                       "mov oC0, r2"}, arrTextures, 2, nColor);
    else if (pBase)
        SetQuadShader({"texld r0, t0, s0", "mov oC0, r0"}, arrTextures, 1, nColor);
    else
        SetQuadShader({"mov r0, c0", "mov oC0, r0"}, arrTextures, 0, nColor);
    const float arrVertices[4][8] = {
        {x0, y0, 0.5f, 1, arrUv0[0], arrUv0[1], arrUv1[0], arrUv1[1]},
        {x1, y0, 0.5f, 1, arrUv0[2], arrUv0[1], arrUv1[2], arrUv1[1]},
        {x0, y1, 0.5f, 1, arrUv0[0], arrUv0[3], arrUv1[0], arrUv1[3]},
        {x1, y1, 0.5f, 1, arrUv0[2], arrUv0[3], arrUv1[2], arrUv1[3]},
    };
    DrawQuadVertices(&arrVertices[0][0], 2);
    return 1;
}

void c_D3DINTERFACE::ApplyAnisotropy()
{
    for (uint32_t nSampler = 0; nSampler < GFX_SAMPLERS; ++nSampler)
        SetSamplerState(nSampler, GFXSAMP_MAXANISOTROPY, uint32_t(s_nMaxAnisotropy));
}

void c_D3DINTERFACE::ResetAnisotropy()
{
    for (uint32_t nSampler = 0; nSampler < GFX_SAMPLERS; ++nSampler)
        SetSamplerState(nSampler, GFXSAMP_MAXANISOTROPY, 1);
}
