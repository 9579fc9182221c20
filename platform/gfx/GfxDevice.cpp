/*
 * Holds the state of a rendering device and makes its resources; nothing in this code draws.
 * Setters check their arguments where a limit applies and record them in m_state. Slots for
 * textures, streams, shaders and the like go through Bind, which holds a reference, while the
 * current render target and depth surface are plain pointers. CreateSwapSurfaces must run before
 * the back buffer can be handed out. Unlocking a surface or updating a texture sets stale marks on
 * the surface and on the texture that contains it.
 */
#include "platform/gfx/GfxDevice.h"

#include "platform/gfx/ShaderAsm.h"

#include <algorithm>
#include <cstring>

namespace {

// Points a state slot at a new resource, holding a reference on it as the device holds its bindings.
template <class T>
void Bind(T*& pSlot, T* pResource)
{
    if (pSlot == pResource)
        return;
    // The new resource is referenced before the old one is released, in case the old one holds the
    // last reference to it. Null is accepted on both sides, so binding null empties the slot.
    if (pResource)
        pResource->AddRef();
    if (pSlot)
        pSlot->Release();
    pSlot = pResource;
}

} // namespace

CGfxDevice::CGfxDevice()
{
    AdoptGfxResources(*this);
    m_caps.nMaxTextureWidth = m_caps.nMaxTextureHeight = 8192;
    m_caps.nMaxSimultaneousTextures = GFX_SAMPLERS;
    m_caps.nNumSimultaneousRTs = 1;
    m_caps.nMaxPrimitiveCount = 0xFFFFF;
    m_caps.fMaxPointSize = 256.0f;
    m_caps.nVertexShaderVersion = 0x300;
    m_caps.nPixelShaderVersion = 0x300;

    // The states a freshly made device starts with.
    uint32_t* pRs = m_state.arrRenderStates;
    pRs[GFXRS_ZENABLE] = 1;
    pRs[GFXRS_FILLMODE] = 3;
    pRs[GFXRS_ZWRITEENABLE] = 1;
    pRs[GFXRS_SRCBLEND] = GFXBLEND_ONE;
    pRs[GFXRS_DESTBLEND] = GFXBLEND_ZERO;
    pRs[GFXRS_CULLMODE] = GFXCULL_CCW;
    pRs[GFXRS_ZFUNC] = GFXCMP_LESSEQUAL;
    pRs[GFXRS_ALPHAFUNC] = GFXCMP_ALWAYS;
    pRs[GFXRS_STENCILFAIL] = pRs[GFXRS_STENCILZFAIL] = pRs[GFXRS_STENCILPASS] = GFXSTENCILOP_KEEP;
    pRs[GFXRS_CCW_STENCILFAIL] = pRs[GFXRS_CCW_STENCILZFAIL] = pRs[GFXRS_CCW_STENCILPASS] = GFXSTENCILOP_KEEP;
    pRs[GFXRS_STENCILFUNC] = pRs[GFXRS_CCW_STENCILFUNC] = GFXCMP_ALWAYS;
    pRs[GFXRS_STENCILMASK] = pRs[GFXRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    pRs[GFXRS_COLORWRITEENABLE] = 0xF;
    for (auto& arrSampler : m_state.arrSamplerStates) {
        arrSampler[GFXSAMP_ADDRESSU] = arrSampler[GFXSAMP_ADDRESSV] = arrSampler[GFXSAMP_ADDRESSW] = GFXTADDRESS_WRAP;
        arrSampler[GFXSAMP_MAGFILTER] = arrSampler[GFXSAMP_MINFILTER] = GFXTEXF_POINT;
        arrSampler[GFXSAMP_MAXANISOTROPY] = 1;
    }
}

CGfxDevice::~CGfxDevice()
{
    // What the game still holds (a level's terrain, cached models) outlives a device that a screen-mode
    // change replaces; the next device makes it again.
    DetachGfxResources(*this);
    // Binding null drops the device's reference. The cast is needed because the template cannot
    // deduce T from a bare nullptr.
    for (auto& pTexture : m_state.arrTextures)
        Bind(pTexture, static_cast<CGfxResource*>(nullptr));
    for (auto& pStream : m_state.arrStreams)
        Bind(pStream, static_cast<CGfxBuffer*>(nullptr));
    Bind(m_state.pDeclaration, static_cast<CGfxVertexDeclaration*>(nullptr));
    Bind(m_state.pVertexShader, static_cast<CGfxShader*>(nullptr));
    Bind(m_state.pPixelShader, static_cast<CGfxShader*>(nullptr));
    Bind(m_state.pIndices, static_cast<CGfxBuffer*>(nullptr));
    Bind(m_state.pProgram, static_cast<CGfxProgram*>(nullptr));
    if (m_pBackBuffer)
        m_pBackBuffer->Release();
    if (m_pDepthBuffer)
        m_pDepthBuffer->Release();
}

bool CGfxDevice::CheckTextureFormat(uint32_t nUsage, uint32_t nFormat) const
{
    // Depth usage is tested before render-target usage, so a request with both is judged by the
    // depth formats. Without either, a format passes when GfxRowBytes gives it a size.
    if (nUsage & GFXUSAGE_DEPTHSTENCIL)
        return nFormat == GFXFMT_D16 || nFormat == GFXFMT_D24S8 || nFormat == GFXFMT_D24X8;
    if (nUsage & GFXUSAGE_RENDERTARGET)
        return nFormat == GFXFMT_A8R8G8B8 || nFormat == GFXFMT_X8R8G8B8 || nFormat == GFXFMT_A16B16G16R16F ||
               nFormat == GFXFMT_R32F || nFormat == GFXFMT_A2R10G10B10;
    return GfxRowBytes(nFormat, 1) != 0;
}

bool CGfxDevice::CheckMultisample(uint32_t, uint32_t nType, uint32_t& nQualityLevels) const
{
    // Types 0 to 4 get one quality level; 8, for example, gives 0 levels and false. The first
    // argument plays no part.
    nQualityLevels = nType <= 4 ? 1 : 0;
    return nType <= 4;
}

GfxResult CGfxDevice::Reset(const SGfxPresentParams& params)
{
    // Replaces the stored parameters, the swap surfaces, the current targets and the viewport;
    // render states, sampler states and bindings stay as they were.
    CreateSwapSurfaces(params);
    return GFX_OK;
}

void CGfxDevice::CreateSwapSurfaces(const SGfxPresentParams& params)
{
    m_params = params;
    if (m_pBackBuffer)
        m_pBackBuffer->Release();
    if (m_pDepthBuffer)
        m_pDepthBuffer->Release();
    m_pBackBuffer = new CGfxSurface(this, {GFXFMT_A8R8G8B8, GFXUSAGE_RENDERTARGET, GFXPOOL_DEFAULT, params.nWidth,
                                           params.nHeight}, nullptr);
    m_pDepthBuffer = new CGfxSurface(this, {params.nDepthStencilFormat, GFXUSAGE_DEPTHSTENCIL, GFXPOOL_DEFAULT,
                                            params.nWidth, params.nHeight}, nullptr);
    // The old targets may be the surfaces just released, so both pointers move to the new ones,
    // and the viewport is set to cover the whole back buffer.
    m_pRenderTarget = m_pBackBuffer;
    m_pDepthStencil = m_pDepthBuffer;
    m_state.viewport = {0, 0, params.nWidth, params.nHeight, 0.0f, 1.0f};
}

void CGfxDevice::FillSurface(CGfxSurface& surface, uint32_t nValue)
{
    const SGfxSurfaceDesc& desc = surface.GetDesc();
    const uint32_t nTexel = GfxRowBytes(desc.nFormat, 1);
    // A block-compressed format has no bytes of its own per texel, and a size of 0 leaves nothing
    // to write; both are left unfilled.
    if (nTexel == 0 || GfxIsCompressed(desc.nFormat))
        return;
    uint8_t* pBits = surface.GetBits();
    // nValue supplies at most 4 bytes a texel; a 2-byte format takes the first two in memory, the
    // low half on a little-endian machine.
    for (uint32_t y = 0; y < desc.nHeight; ++y)
        for (uint32_t x = 0; x < desc.nWidth; ++x)
            std::memcpy(pBits + size_t(y) * surface.GetPitch() + size_t(x) * nTexel, &nValue, std::min(nTexel, 4u));
    surface.m_bMemoryFilled = true;
}

GfxResult CGfxDevice::BeginScene()
{
    // Scenes may nest: two calls here need two EndScene calls, and an EndScene without an open
    // scene is refused.
    ++m_state.nSceneDepth;
    return GFX_OK;
}

GfxResult CGfxDevice::EndScene()
{
    if (m_state.nSceneDepth <= 0)
        return GFXERR_INVALIDCALL;
    --m_state.nSceneDepth;
    return GFX_OK;
}

void CGfxDevice::SetGammaRamp(const SGfxGammaRamp& ramp)
{
    m_gamma = ramp;
}

void CGfxDevice::ShowCursor(bool bShow)
{
    m_bCursorShown = bShow;
}

GfxResult CGfxDevice::SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface)
{
    if (!pSurface)
        return GFXERR_INVALIDCALL;
    const SGfxSurfaceDesc& desc = pSurface->GetDesc();
    // The arguments are checked and nothing is stored. The hot spot must lie inside the surface,
    // so a width of 32 allows 0 to 31.
    return desc.nFormat == GFXFMT_A8R8G8B8 && nHotX < desc.nWidth && nHotY < desc.nHeight ? GFX_OK : GFXERR_INVALIDCALL;
}

GfxResult CGfxDevice::SetRenderState(uint32_t nState, uint32_t nValue)
{
    if (nState >= GFX_RENDER_STATES)
        return GFXERR_INVALIDCALL;
    m_state.arrRenderStates[nState] = nValue;
    return GFX_OK;
}

GfxResult CGfxDevice::SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue)
{
    // State numbers index the inner array directly and run from 1 to GFX_SAMPLER_STATES inclusive,
    // so that array needs one element more than the constant.
    if (nSampler >= GFX_SAMPLERS || nState < 1 || nState > GFX_SAMPLER_STATES)
        return GFXERR_INVALIDCALL;
    m_state.arrSamplerStates[nSampler][nState] = nValue;
    return GFX_OK;
}

GfxResult CGfxDevice::SetTextureStageState(uint32_t nStage, uint32_t, uint32_t)
{
    // The stage is checked and the setting itself is accepted without being recorded.
    return nStage < GFX_SAMPLERS ? GFX_OK : GFXERR_INVALIDCALL;
}

GfxResult CGfxDevice::SetTexture(uint32_t nStage, CGfxResource* pTexture)
{
    if (nStage >= GFX_SAMPLERS)
        return GFXERR_INVALIDCALL;
    Bind(m_state.arrTextures[nStage], pTexture);
    return GFX_OK;
}

GfxResult CGfxDevice::SetFVF(uint32_t nFvf)
{
    // A vertex format code and a declaration are two ways to describe the vertices, so setting one
    // clears the other; SetVertexDeclaration does the reverse, even for null.
    m_state.nFvf = nFvf;
    Bind(m_state.pDeclaration, static_cast<CGfxVertexDeclaration*>(nullptr));
    return GFX_OK;
}

GfxResult CGfxDevice::SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration)
{
    Bind(m_state.pDeclaration, pDeclaration);
    m_state.nFvf = 0;
    return GFX_OK;
}

GfxResult CGfxDevice::SetVertexShader(CGfxShader* pShader)
{
    // Null unbinds. A pixel shader is refused here and SetPixelShader refuses the opposite kind,
    // so the two slots cannot be mixed up.
    if (pShader && pShader->IsPixelShader())
        return GFXERR_INVALIDCALL;
    Bind(m_state.pVertexShader, pShader);
    return GFX_OK;
}

GfxResult CGfxDevice::SetPixelShader(CGfxShader* pShader)
{
    if (pShader && !pShader->IsPixelShader())
        return GFXERR_INVALIDCALL;
    Bind(m_state.pPixelShader, pShader);
    return GFX_OK;
}

GfxResult CGfxDevice::SetProgram(CGfxProgram* pProgram)
{
    Bind(m_state.pProgram, pProgram);
    return GFX_OK;
}

GfxResult CGfxDevice::SetIndices(CGfxBuffer* pIndices)
{
    Bind(m_state.pIndices, pIndices);
    return GFX_OK;
}

GfxResult CGfxDevice::SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride)
{
    if (nStream >= GFX_STREAMS)
        return GFXERR_INVALIDCALL;
    // Passing null unbinds the buffer, while offset and stride are still overwritten.
    Bind(m_state.arrStreams[nStream], pBuffer);
    m_state.arrStreamOffsets[nStream] = nOffset;
    m_state.arrStreamStrides[nStream] = nStride;
    return GFX_OK;
}

GfxResult CGfxDevice::SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting)
{
    if (nStream >= GFX_STREAMS)
        return GFXERR_INVALIDCALL;
    m_state.arrStreamFrequencies[nStream] = nSetting;
    return GFX_OK;
}

GfxResult CGfxDevice::SetVertexShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount)
{
    // The subtraction cannot wrap because nFirst is tested first. A test of nFirst + nCount could:
    // 1 + 0xFFFFFFFF is 0 and would pass.
    if (!pData || nFirst > GFX_VS_CONSTANTS || nCount > GFX_VS_CONSTANTS - nFirst)
        return GFXERR_INVALIDCALL;
    // A register is four floats, so nCount counts groups of 16 bytes: 3 copies 48 bytes, or 12
    // floats.
    std::memcpy(m_state.arrVsConstants[nFirst], pData, size_t(nCount) * 16);
    return GFX_OK;
}

GfxResult CGfxDevice::SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount)
{
    // Taken from the array itself, so the check follows when the array is resized.
    constexpr uint32_t nRegisters = sizeof(m_state.arrPsConstants) / 16;
    if (!pData || nFirst > nRegisters || nCount > nRegisters - nFirst)
        return GFXERR_INVALIDCALL;
    std::memcpy(m_state.arrPsConstants[nFirst], pData, size_t(nCount) * 16);
    return GFX_OK;
}

GfxResult CGfxDevice::SetViewport(const SGfxViewport& viewport)
{
    m_state.viewport = viewport;
    return GFX_OK;
}

GfxResult CGfxDevice::SetClipPlane(uint32_t nIndex, const float arrPlane[4])
{
    if (nIndex >= GFX_CLIP_PLANES || !arrPlane)
        return GFXERR_INVALIDCALL;
    std::copy(arrPlane, arrPlane + 4, m_state.arrClipPlanes[nIndex]);
    return GFX_OK;
}

GfxResult CGfxDevice::GetViewport(SGfxViewport& viewport) const
{
    viewport = m_state.viewport;
    return GFX_OK;
}

GfxResult CGfxDevice::SetRenderTarget(uint32_t nIndex, CGfxSurface* pSurface)
{
    // Index 0 is the single target, in step with nNumSimultaneousRTs, and it cannot be cleared
    // with null.
    if (nIndex != 0 || !pSurface || !(pSurface->GetDesc().nUsage & GFXUSAGE_RENDERTARGET))
        return GFXERR_INVALIDCALL;
    // Stored without a reference, so the surface has to be kept alive by its owner while it is the
    // target.
    m_pRenderTarget = pSurface;
    const SGfxSurfaceDesc& desc = pSurface->GetDesc();
    // Changing the target resets the viewport to the whole surface, so a caller with its own
    // viewport has to set it afterwards.
    m_state.viewport = {0, 0, desc.nWidth, desc.nHeight, 0.0f, 1.0f};
    return GFX_OK;
}

GfxResult CGfxDevice::GetRenderTarget(uint32_t nIndex, CGfxSurface** ppSurface)
{
    if (nIndex != 0 || !ppSurface || !m_pRenderTarget)
        return GFXERR_INVALIDCALL;
    // This reference is the caller's to release; GetDepthStencilSurface and GetBackBuffer hand out
    // theirs the same way.
    m_pRenderTarget->AddRef();
    *ppSurface = m_pRenderTarget;
    return GFX_OK;
}

GfxResult CGfxDevice::SetDepthStencilSurface(CGfxSurface* pSurface)
{
    // Null is accepted and means no depth surface; GetDepthStencilSurface then fails. As with the
    // render target, no reference is taken.
    m_pDepthStencil = pSurface;
    return GFX_OK;
}

GfxResult CGfxDevice::GetDepthStencilSurface(CGfxSurface** ppSurface)
{
    if (!ppSurface || !m_pDepthStencil)
        return GFXERR_INVALIDCALL;
    m_pDepthStencil->AddRef();
    *ppSurface = m_pDepthStencil;
    return GFX_OK;
}

GfxResult CGfxDevice::GetBackBuffer(CGfxSurface** ppSurface)
{
    if (!ppSurface || !m_pBackBuffer)
        return GFXERR_INVALIDCALL;
    m_pBackBuffer->AddRef();
    *ppSurface = m_pBackBuffer;
    return GFX_OK;
}

GfxResult CGfxDevice::GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination)
{
    // Sizes and formats must agree because the rows are copied as one run of bytes, without
    // scaling or conversion.
    if (!pTarget || !pDestination || pTarget->GetDesc().nWidth != pDestination->GetDesc().nWidth ||
        pTarget->GetDesc().nHeight != pDestination->GetDesc().nHeight ||
        pTarget->GetDesc().nFormat != pDestination->GetDesc().nFormat)
        return GFXERR_INVALIDCALL;
    SGfxLockedRect from, to;
    if (pTarget->LockRect(from, nullptr, GFXLOCK_READONLY) != GFX_OK)
        return GFXERR_INVALIDCALL;
    if (pDestination->LockRect(to, nullptr, 0) == GFX_OK) {
        std::memcpy(to.pBits, from.pBits, size_t(from.nPitch) * GfxRowCount(pTarget->GetDesc().nFormat,
                                                                            pTarget->GetDesc().nHeight));
        pDestination->UnlockRect();
    }
    pTarget->UnlockRect();
    return GFX_OK;
}

GfxResult CGfxDevice::GetFrontBufferData(CGfxSurface* pDestination)
{
    // There is no separate front surface, so the back buffer's contents stand for the screen; a
    // null destination is refused by the call.
    return m_pBackBuffer ? GetRenderTargetData(m_pBackBuffer, pDestination) : GFXERR_INVALIDCALL;
}

GfxResult CGfxDevice::UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination)
{
    if (!pSource || !pDestination || pSource->GetLevelCount() != pDestination->GetLevelCount() ||
        pSource->GetFormat() != pDestination->GetFormat())
        return GFXERR_INVALIDCALL;
    for (uint32_t nLevel = 0; nLevel < pSource->GetLevelCount(); ++nLevel) {
        CGfxSurface* pFrom = pSource->Level(nLevel);
        CGfxSurface* pTo = pDestination->Level(nLevel);
        if (pFrom->GetDesc().nWidth != pTo->GetDesc().nWidth || pFrom->GetDesc().nHeight != pTo->GetDesc().nHeight)
            return GFXERR_INVALIDCALL;
        // The copy goes to the memory directly instead of through a lock, so the stale marks that
        // OnSurfaceUnlock would set are set by hand below.
        std::memcpy(pTo->GetBits(), pFrom->GetBits(), size_t(pFrom->GetPitch()) *
                                                          GfxRowCount(pFrom->GetDesc().nFormat, pFrom->GetDesc().nHeight));
        pTo->m_bBackendStale = true;
        pTo->m_bMemoryFilled = true;
    }
    pDestination->m_bBackendStale = true;
    return GFX_OK;
}

GfxResult CGfxDevice::CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nLevels, uint32_t nUsage,
                                    uint32_t nFormat, uint32_t nPool, CGfxTexture** ppTexture)
{
    // The size limits come from m_caps, and the usage decides which formats pass. As in the other
    // Create methods, the output pointer is written on success alone.
    if (!ppTexture || nWidth == 0 || nHeight == 0 || nWidth > m_caps.nMaxTextureWidth ||
        nHeight > m_caps.nMaxTextureHeight || !CheckTextureFormat(nUsage, nFormat))
        return GFXERR_INVALIDCALL;
    *ppTexture = new CGfxTexture(this, nWidth, nHeight, nLevels, nUsage, nFormat, nPool);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateCubeTexture(uint32_t nEdge, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat,
                                        uint32_t nPool, CGfxCubeTexture** ppTexture)
{
    if (!ppTexture || nEdge == 0 || nEdge > m_caps.nMaxTextureWidth || !CheckTextureFormat(nUsage, nFormat))
        return GFXERR_INVALIDCALL;
    *ppTexture = new CGfxCubeTexture(this, nEdge, nLevels, nUsage, nFormat, nPool);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateVolumeTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nDepth, uint32_t nFormat,
                                          uint32_t nPool, CGfxVolumeTexture** ppTexture)
{
    // Volume textures are checked with usage 0, so depth and render-target use is not offered; the
    // depth is held to the width limit.
    if (!ppTexture || nWidth == 0 || nHeight == 0 || nDepth == 0 || nWidth > m_caps.nMaxTextureWidth ||
        nHeight > m_caps.nMaxTextureHeight || nDepth > m_caps.nMaxTextureWidth || !CheckTextureFormat(0, nFormat))
        return GFXERR_INVALIDCALL;
    *ppTexture = new CGfxVolumeTexture(this, nWidth, nHeight, nDepth, nFormat, nPool);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateVertexBuffer(uint32_t nSize, uint32_t nUsage, uint32_t nFvf, CGfxBuffer** ppBuffer)
{
    if (!ppBuffer || nSize == 0)
        return GFXERR_INVALIDCALL;
    *ppBuffer = new CGfxBuffer(this, nSize, nUsage, nFvf);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateIndexBuffer(uint32_t nSize, uint32_t nUsage, uint32_t nFormat, CGfxBuffer** ppBuffer)
{
    // The constructor's last argument carries the index format here, where CreateVertexBuffer
    // passes its nFvf.
    if (!ppBuffer || nSize == 0 || (nFormat != GFXFMT_INDEX16 && nFormat != GFXFMT_INDEX32))
        return GFXERR_INVALIDCALL;
    *ppBuffer = new CGfxBuffer(this, nSize, nUsage, nFormat);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateVertexDeclaration(const SGfxVertexElement* pElements, int nCount,
                                              CGfxVertexDeclaration** ppDeclaration)
{
    if (!ppDeclaration || !pElements || nCount <= 0)
        return GFXERR_INVALIDCALL;
    *ppDeclaration = new CGfxVertexDeclaration(this, pElements, nCount);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateDepthStencilSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat,
                                                CGfxSurface** ppSurface)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0 || !CheckTextureFormat(GFXUSAGE_DEPTHSTENCIL, nFormat))
        return GFXERR_INVALIDCALL;
    *ppSurface = new CGfxSurface(this, {nFormat, GFXUSAGE_DEPTHSTENCIL, GFXPOOL_DEFAULT, nWidth, nHeight}, nullptr);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateOffscreenPlainSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat,
                                                  uint32_t nPool, CGfxSurface** ppSurface)
{
    if (!ppSurface || nWidth == 0 || nHeight == 0 || GfxRowBytes(nFormat, 1) == 0)
        return GFXERR_INVALIDCALL;
    *ppSurface = new CGfxSurface(this, {nFormat, 0, nPool, nWidth, nHeight}, nullptr);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateVertexShader(const std::string& strAssembly, CGfxShader** ppShader)
{
    SShaderTranslation translation;
    std::string strError;
    // The translation is done to reject text that does not translate or is a pixel shader; its
    // result is dropped and the shader gets the source. bPixel is read last, once the translation
    // has succeeded.
    if (!ppShader || !TranslateShaderAsm(strAssembly, translation, strError) || translation.bPixel)
        return GFXERR_INVALIDCALL;
    *ppShader = new CGfxShader(this, false, strAssembly);
    return GFX_OK;
}

GfxResult CGfxDevice::CreatePixelShader(const std::string& strAssembly, CGfxShader** ppShader)
{
    SShaderTranslation translation;
    std::string strError;
    if (!ppShader || !TranslateShaderAsm(strAssembly, translation, strError) || !translation.bPixel)
        return GFXERR_INVALIDCALL;
    *ppShader = new CGfxShader(this, true, strAssembly);
    return GFX_OK;
}

GfxResult CGfxDevice::CreateProgram(const std::string& strVertex, const std::string& strFragment,
                                    CGfxProgram** ppProgram)
{
    if (!ppProgram || strVertex.empty() || strFragment.empty())
        return GFXERR_INVALIDCALL;
    *ppProgram = new CGfxProgram(this, strVertex, strFragment);
    return GFX_OK;
}

GfxResult CGfxDevice::ValidateProgram(CGfxProgram* pProgram)
{
    // Passes as long as no failure has been recorded in m_bFailed; null counts as invalid.
    return pProgram && !pProgram->m_bFailed ? GFX_OK : GFXERR_INVALIDDATA;
}

GfxResult CGfxDevice::CreateQuery(CGfxQuery** ppQuery)
{
    if (!ppQuery)
        return GFXERR_INVALIDCALL;
    *ppQuery = new CGfxQuery(this);
    return GFX_OK;
}

GfxResult CGfxDevice::IssueQuery(CGfxQuery* pQuery, bool bEnd)
{
    if (!pQuery)
        return GFXERR_INVALIDCALL;
    // Beginning clears the mark and ending sets it, so GetQueryData gives no number while a query
    // is still open.
    pQuery->m_bIssued = bEnd;
    return GFX_OK;
}

GfxResult CGfxDevice::GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples)
{
    // 1 means no result yet, also for a null query, and nSamples is left as it was.
    if (!pQuery || !pQuery->m_bIssued)
        return 1;
    nSamples = pQuery->m_nResult;
    return GFX_OK;
}

void CGfxDevice::OnSurfaceUnlock(CGfxSurface& surface)
{
    // Both are marked because a change to one level also outdates the texture around it. A surface
    // made without a container, such as the back buffer, has just its own mark.
    surface.m_bBackendStale = true;
    if (CGfxResource* pContainer = surface.GetContainer())
        pContainer->m_bBackendStale = true;
}
