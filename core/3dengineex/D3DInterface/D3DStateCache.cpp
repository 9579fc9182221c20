// The cache itself, then the interface's cached setters, draw wrappers and the uncached wrappers.
#include "3dengineex/D3DInterface/D3DStateCache.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cmath>
#include <cstring>

// Makes the next SetTexture on each stage reach the device. It is called after operations whose
// effect on the bound textures is not tracked.
void CD3DStateCache::ForgetStageTextures()
{
    for (auto& entry : m_arrStageTextures)
        entry.exchange(UNKNOWN);
}

// Buffer, offset and stride are forgotten together, because SetStreamSource skips its call only
// when the three match.
void CD3DStateCache::ForgetStreams()
{
    for (int i = 0; i < GFX_STREAMS; ++i) {
        m_arrStreamBuffers[i].exchange(UNKNOWN);
        m_arrStreamOffsets[i].exchange(UNKNOWN);
        m_arrStreamStrides[i].exchange(UNKNOWN);
    }
}

// Must follow anything that changes device state behind the cache; otherwise a later setter may
// skip a call that is needed.
void CD3DStateCache::Invalidate(bool bWithConstants)
{
    ForgetStageTextures();
    ForgetStreams();
    m_nFvf.exchange(UNKNOWN);
    m_nVertexDeclaration.exchange(UNKNOWN);
    m_nVertexShader.exchange(UNKNOWN);
    m_nPixelShader.exchange(UNKNOWN);
    m_nProgram.exchange(UNKNOWN);
    m_nIndices.exchange(UNKNOWN);
    // Clearing the known bits is enough, since the stored values are not trusted without them.
    m_renderStateKnown.reset();
    m_samplerStateKnown.reset();
    if (bWithConstants) {
        // Bytes of 0xFF form NaN floats, which compare unequal to everything, so no old constant
        // can pass as current. The dirty marks make SetConstants store new values without
        // comparing.
        std::memset(m_arrConstants, 0xFF, sizeof(m_arrConstants));
        for (uint32_t& nDirty : m_arrConstantDirty)
            nDirty = 1;
    }
}

// The known bit is tested first, because a stored value left from before Invalidate could match by
// chance. The caller must keep nState below GFX_RENDER_STATES.
bool CD3DStateCache::HasRenderState(uint32_t nState, uint32_t nValue) const
{
    return m_renderStateKnown.test(nState) && m_arrRenderStates[nState] == nValue;
}

void CD3DStateCache::StoreRenderState(uint32_t nState, uint32_t nValue)
{
    m_arrRenderStates[nState] = nValue;
    m_renderStateKnown.set(nState);
}

bool CD3DStateCache::HasSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue) const
{
    // Sampler states are numbered from 1 and rows from 0. State 6 on sampler 2 uses row 5 and bit
    // 5 * GFX_SAMPLERS + 2; a state of 0 would wrap around, so SetSamplerState rejects it
    // beforehand.
    const uint32_t nRow = nState - 1;
    return m_samplerStateKnown.test(nRow * GFX_SAMPLERS + nSampler) && m_arrSamplerStates[nRow][nSampler] == nValue;
}

void CD3DStateCache::StoreSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue)
{
    // Uses the same row and bit arithmetic as HasSamplerState; the two must change together.
    const uint32_t nRow = nState - 1;
    m_arrSamplerStates[nRow][nSampler] = nValue;
    m_samplerStateKnown.set(nRow * GFX_SAMPLERS + nSampler);
}

// Copies registers of four floats into the shadow array and marks changed groups for
// FlushVertexShaderConstants. The range must have been checked by the caller.
void CD3DStateCache::SetConstants(const float* pValues, uint32_t nFirst, uint32_t nCount)
{
    // The source pointer advances in the loop header, so registers skipped by continue still move
    // it on.
    for (uint32_t r = nFirst; r < nFirst + nCount; ++r, pValues += 4) {
        float v[4];
        std::memcpy(v, pValues, sizeof(v));
        // Eight registers share a dirty mark. Setting registers 6 to 9 touches groups 0 and 1, and
        // if only register 9 differs, only group 1 becomes dirty.
        const uint32_t g = r / 8;
        // A group already dirty will be sent anyway, so comparing would save nothing and the
        // values are just stored.
        if (!m_arrConstantDirty[g]) {
            // Float comparison: a NaN always differs, +0 and -0 are equal.
            const float* c = m_arrConstants[r];
            if (v[0] == c[0] && v[1] == c[1] && v[2] == c[2] && v[3] == c[3])
                continue;
            m_arrConstantDirty[g] = 1;
        }
        std::memcpy(m_arrConstants[r], v, sizeof(v));
    }
}

// ---- the interface's wrappers ----

namespace {

// Turns pointers into integers so that they can be held in the atomics beside the UNKNOWN mark.
uintptr_t Word(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

} // namespace

// Returns from the method that uses it, so it fits only methods returning GfxResult. Those
// returning void or int test the device themselves.
#define REQUIRE_DEVICE()                 \
    if (!m_pDevice)                      \
        return GFXERR_INVALIDCALL

GfxResult c_D3DINTERFACE::SetRenderState(uint32_t nState, uint32_t nValue)
{
    REQUIRE_DEVICE();
    // The number indexes the cache's arrays, so it must be checked before the lookup.
    if (nState >= GFX_RENDER_STATES) {
        REPORT_ERROR(nullptr);
        return GFXERR_INVALIDCALL;
    }
    if (m_cache.HasRenderState(nState, nValue))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetRenderState(nState, nValue);
    // The value is remembered whatever the device answered, unlike the object setters below, which
    // forget their entry on failure.
    m_cache.StoreRenderState(nState, nValue);
    return nResult;
}

GfxResult c_D3DINTERFACE::SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue)
{
    REQUIRE_DEVICE();
    // Both numbers index the cache. States run from 1 to GFX_SAMPLER_STATES inclusive, hence the
    // different limits.
    if (nSampler >= GFX_SAMPLERS || nState < 1 || nState > GFX_SAMPLER_STATES) {
        REPORT_ERROR(nullptr);
        return GFXERR_INVALIDCALL;
    }
    if (m_cache.HasSamplerState(nSampler, nState, nValue))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetSamplerState(nSampler, nState, nValue);
    m_cache.StoreSamplerState(nSampler, nState, nValue);
    return nResult;
}

GfxResult c_D3DINTERFACE::SetTexture(uint32_t nStage, CGfxResource* pTexture)
{
    REQUIRE_DEVICE();
    if (nStage >= GFX_SAMPLERS) {
        REPORT_ERROR(nullptr);
        return GFXERR_INVALIDCALL;
    }
    // The entry holds an address as a number and takes no reference to the texture.
    std::atomic<uintptr_t>& entry = m_cache.m_arrStageTextures[nStage];
    if (entry.load() == Word(pTexture))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetTexture(nStage, pTexture);
    // After a failure the binding is uncertain, so the entry becomes UNKNOWN and the next call
    // tries the device again.
    entry.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pTexture));
    return nResult;
}

GfxResult c_D3DINTERFACE::SetFVF(uint32_t nFvf)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nFvf.load() == nFvf)
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetFVF(nFvf);
    m_cache.m_nFvf.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : nFvf);
    // Vertex format and declaration replace one another on the device, so setting one forgets the
    // other. Otherwise setting declaration D, then a format, then D again would skip the last call
    // and draw with the wrong layout.
    m_cache.m_nVertexDeclaration.exchange(CD3DStateCache::UNKNOWN);
    return nResult;
}

GfxResult c_D3DINTERFACE::SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nVertexDeclaration.load() == Word(pDeclaration))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetVertexDeclaration(pDeclaration);
    m_cache.m_nVertexDeclaration.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pDeclaration));
    // The counterpart of the rule in SetFVF: a format set earlier is no longer current and must be
    // sent again.
    m_cache.m_nFvf.exchange(CD3DStateCache::UNKNOWN);
    return nResult;
}

// Null is a valid value that selects fixed-function vertex processing, and it is cached like a
// shader.
GfxResult c_D3DINTERFACE::SetVertexShader(CGfxShader* pShader)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nVertexShader.load() == Word(pShader))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetVertexShader(pShader);
    m_cache.m_nVertexShader.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pShader));
    return nResult;
}

// Comparing addresses is what makes the shared shaders of the text cache cheap: equal texts give
// the same pointer, so rebinding is skipped.
GfxResult c_D3DINTERFACE::SetPixelShader(CGfxShader* pShader)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nPixelShader.load() == Word(pShader))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetPixelShader(pShader);
    m_cache.m_nPixelShader.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pShader));
    return nResult;
}

// Programs have their own entry, so setting one leaves the cached vertex and pixel shader entries
// as they are.
GfxResult c_D3DINTERFACE::SetProgram(CGfxProgram* pProgram)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nProgram.load() == Word(pProgram))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetProgram(pProgram);
    m_cache.m_nProgram.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pProgram));
    return nResult;
}

// DrawIndexedPrimitive reads its indices from the buffer bound here, whereas the draws from memory
// bring their own.
GfxResult c_D3DINTERFACE::SetIndices(CGfxBuffer* pIndices)
{
    REQUIRE_DEVICE();
    if (m_cache.m_nIndices.load() == Word(pIndices))
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetIndices(pIndices);
    m_cache.m_nIndices.exchange(nResult < 0 ? CD3DStateCache::UNKNOWN : Word(pIndices));
    return nResult;
}

GfxResult c_D3DINTERFACE::SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride)
{
    REQUIRE_DEVICE();
    if (nStream >= GFX_STREAMS) {
        REPORT_ERROR(nullptr);
        return GFXERR_INVALIDCALL;
    }
    // A change of offset or stride alone is enough to need a device call, even with the same
    // buffer.
    if (m_cache.m_arrStreamBuffers[nStream].load() == Word(pBuffer) &&
        m_cache.m_arrStreamOffsets[nStream].load() == nOffset && m_cache.m_arrStreamStrides[nStream].load() == nStride)
        return GFX_OK;
    const GfxResult nResult = m_pDevice->SetStreamSource(nStream, pBuffer, nOffset, nStride);
    // A failed call forgets the three parts together, so no half-valid entry can match later.
    const bool bFailed = nResult < 0;
    m_cache.m_arrStreamBuffers[nStream].exchange(bFailed ? CD3DStateCache::UNKNOWN : Word(pBuffer));
    m_cache.m_arrStreamOffsets[nStream].exchange(bFailed ? CD3DStateCache::UNKNOWN : nOffset);
    m_cache.m_arrStreamStrides[nStream].exchange(bFailed ? CD3DStateCache::UNKNOWN : nStride);
    return nResult;
}

void c_D3DINTERFACE::SetMultisampleAntialias(int bOn)
{
    if (!m_pDevice) {
        REPORT_ERROR(nullptr);
        return;
    }
    const uint32_t nValue = bOn ? 1 : 0;
    // With a multisample type of 0 the switch is not sent at all, and neither is a value already
    // known to be set.
    if (EngineSettings().m_nMultisampleType == 0 || m_cache.HasRenderState(GFXRS_MULTISAMPLEANTIALIAS, nValue))
        return;
    m_pDevice->SetRenderState(GFXRS_MULTISAMPLEANTIALIAS, nValue);
    m_cache.StoreRenderState(GFXRS_MULTISAMPLEANTIALIAS, nValue);
}

GfxResult c_D3DINTERFACE::SetVertexShaderConstants(const float* pValues, uint32_t nFirst, uint32_t nCount)
{
    REQUIRE_DEVICE();
    // The count is compared with the room left rather than adding it to nFirst, as the sum could
    // wrap: 10 + 0xFFFFFFFF becomes 9 and would pass. A count of 0 at the very end is accepted.
    if (!pValues || nFirst > GFX_VS_CONSTANTS || nCount > GFX_VS_CONSTANTS - nFirst) {
        REPORT_ERROR(nullptr);
        return GFXERR_INVALIDCALL;
    }
    // Nothing reaches the device yet. The values wait in the cache until WrapDraw flushes them, so
    // several updates between draws can be sent together.
    m_cache.SetConstants(pValues, nFirst, nCount);
    return GFX_OK;
}

// Does not test the device itself; WrapDraw has done so before calling it.
void c_D3DINTERFACE::FlushVertexShaderConstants()
{
    m_cache.FlushConstants([this](uint32_t nFirst, const float* pData, uint32_t nCount) {
        m_pDevice->SetVertexShaderConstantF(nFirst, pData, nCount);
    });
}

// Common path of the four draw methods. Each packs its arguments on its own stack and passes a
// captureless lambda that unpacks them, which works because the call finishes before the caller
// returns.
GfxResult c_D3DINTERFACE::WrapDraw(bool bPointerDraw, GfxResult (*pfnDraw)(CGfxDevice&, const void*),
                                   const void* pArgs, uint32_t nPrimitives)
{
    REQUIRE_DEVICE();
    // Draws from memory and from buffers can be switched off separately in the settings, and then
    // report an invalid call.
    if (bPointerDraw ? EngineSettings().m_bNoPointerDraws : EngineSettings().m_bNoBufferDraws)
        return GFXERR_INVALIDCALL;
    // Outside a scene the draw is dropped but reported as success, so callers need not track
    // scenes.
    if (m_cache.m_nSceneDepth.load() == 0)
        return GFX_OK;
    // Constants must go out before the draw that depends on them, and after the early exits, so a
    // skipped draw leaves them pending.
    FlushVertexShaderConstants();
    const GfxResult nResult = pfnDraw(*m_pDevice, pArgs);
    // A draw from memory leaves stream 0 unbound on the device.
    if (bPointerDraw)
        m_cache.ForgetStreams();
    // Primitives are counted once the draw was issued, whatever the device returned.
    AddDrawStats(nPrimitives);
    return nResult;
}

// Draws a triangle list from the start of the bound index buffer, so 2 primitives read indices 0
// to 5. nBaseVertex is added to each index.
GfxResult c_D3DINTERFACE::DrawIndexedPrimitive(int32_t nBaseVertex, uint32_t nVertices, uint32_t nPrimitives)
{
    struct SArgs {
        int32_t nBase;
        uint32_t nVertices, nPrimitives;
    } args{nBaseVertex, nVertices, nPrimitives};
    return WrapDraw(false, [](CGfxDevice& device, const void* p) {
        const auto& a = *static_cast<const SArgs*>(p);
        return device.DrawIndexedPrimitive(GFXPT_TRIANGLELIST, a.nBase, 0, a.nVertices, 0, a.nPrimitives);
    }, &args, nPrimitives);
}

GfxResult c_D3DINTERFACE::DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives)
{
    const uint32_t arrArgs[3] = {nType, nStartVertex, nPrimitives};
    // The array order nType, nStartVertex, nPrimitives must match the positions read in the
    // lambda.
    return WrapDraw(false, [](CGfxDevice& device, const void* p) {
        const auto* a = static_cast<const uint32_t*>(p);
        return device.DrawPrimitive(a[0], a[1], a[2]);
    }, arrArgs, nPrimitives);
}

// The vertices come from the caller's memory, which has to stay valid only during the call.
GfxResult c_D3DINTERFACE::DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride)
{
    struct SArgs {
        uint32_t nType, nPrimitives;
        const void* pVertices;
        uint32_t nStride;
    } args{nType, nPrimitives, pVertices, nStride};
    return WrapDraw(true, [](CGfxDevice& device, const void* p) {
        const auto& a = *static_cast<const SArgs*>(p);
        return device.DrawPrimitiveUP(a.nType, a.nPrimitives, a.pVertices, a.nStride);
    }, &args, nPrimitives);
}

// Takes 16-bit indices for a triangle list, three per primitive. A screen quad passes 4 vertices
// and 2 primitives, so 6 indices are read.
GfxResult c_D3DINTERFACE::DrawIndexedPrimitiveUP(uint32_t nVertices, uint32_t nPrimitives, const uint16_t* pIndices,
                                                 const void* pVertices, uint32_t nStride)
{
    struct SArgs {
        uint32_t nVertices, nPrimitives;
        const uint16_t* pIndices;
        const void* pVertices;
        uint32_t nStride;
    } args{nVertices, nPrimitives, pIndices, pVertices, nStride};
    return WrapDraw(true, [](CGfxDevice& device, const void* p) {
        const auto& a = *static_cast<const SArgs*>(p);
        return device.DrawIndexedPrimitiveUP(GFXPT_TRIANGLELIST, 0, a.nVertices, a.nPrimitives, a.pIndices,
                                             GFXFMT_INDEX16, a.pVertices, a.nStride);
    }, &args, nPrimitives);
}

GfxResult c_D3DINTERFACE::BeginScene()
{
    REQUIRE_DEVICE();
    // The depth is what allows draws in WrapDraw and holds back Present, so it has to be raised
    // before drawing starts.
    m_cache.m_nSceneDepth.fetch_add(1);
    const GfxResult nResult = m_pDevice->BeginScene();
    m_cache.ForgetStageTextures();
    return nResult;
}

GfxResult c_D3DINTERFACE::EndScene()
{
    REQUIRE_DEVICE();
    // The subtraction returns the old depth. An unmatched EndScene at depth 0 would leave -1, so
    // the depth is put back to 0 and the next BeginScene counts correctly.
    if (m_cache.m_nSceneDepth.fetch_sub(1) <= 0)
        m_cache.m_nSceneDepth.store(0);
    return m_pDevice->EndScene();
}

GfxResult c_D3DINTERFACE::Present()
{
    REQUIRE_DEVICE();
    // Inside an open scene the frame is not shown, yet the call reports success.
    if (m_cache.m_nSceneDepth.load() != 0)
        return GFX_OK;
    const GfxResult nResult = m_pDevice->Present();
    m_cache.ForgetStageTextures();
    return nResult;
}

int c_D3DINTERFACE::CanSetGamma()
{
    if (!m_pDevice) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    // The gamma ramp needs both full-screen mode and the device capability; either one missing
    // gives 0.
    return (m_bFullScreen && (m_caps.nCaps2 & GFXCAPS2_FULLSCREENGAMMA)) ? 1 : 0;
}

void c_D3DINTERFACE::SetGamma(float fRed, float fGreen, float fBlue)
{
    if (!CanSetGamma())
        return;
    SGfxGammaRamp ramp;
    const float arrGamma[3] = {fRed, fGreen, fBlue};
    uint16_t* arrChannels[3] = {ramp.arrRed, ramp.arrGreen, ramp.arrBlue};
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) * (1.0f / 255.0f);
        for (int c = 0; c < 3; ++c) {
            // Each ramp entry is its position raised to 1/gamma. With gamma 2, entry 64 is 0.251
            // and becomes about 0.501, stored as roughly 32704; gamma 1 gives about 256 times the
            // index.
            float v = std::pow(x, 1.0f / arrGamma[c]);
            // A negative gamma gives powers above 1, or infinity at entry 0, which would not fit
            // the 16-bit value below.
            if (v > 1.0f)
                v = 1.0f;
            arrChannels[c][i] = uint16_t(v * 65280.0f);
        }
    }
    m_pDevice->SetGammaRamp(ramp);
}

GfxResult c_D3DINTERFACE::SetRenderTarget(CGfxSurface* pSurface)
{
    REQUIRE_DEVICE();
    const GfxResult nResult = m_pDevice->SetRenderTarget(0, pSurface);
    // Stage textures are forgotten even if the call failed, so the next SetTexture on each stage
    // is sent again.
    m_cache.ForgetStageTextures();
    return nResult;
}

GfxResult c_D3DINTERFACE::GetRenderTarget(CGfxSurface** ppSurface)
{
    REQUIRE_DEVICE();
    return m_pDevice->GetRenderTarget(0, ppSurface);
}

GfxResult c_D3DINTERFACE::SetDepthStencilSurface(CGfxSurface* pSurface)
{
    REQUIRE_DEVICE();
    return m_pDevice->SetDepthStencilSurface(pSurface);
}

GfxResult c_D3DINTERFACE::GetDepthStencilSurface(CGfxSurface** ppSurface)
{
    REQUIRE_DEVICE();
    return m_pDevice->GetDepthStencilSurface(ppSurface);
}

GfxResult c_D3DINTERFACE::Clear(uint32_t nFlags, uint32_t nColor)
{
    REQUIRE_DEVICE();
    // Depth is cleared to the far value 1.0 and stencil to 0; nFlags decides which buffers are
    // affected.
    return m_pDevice->Clear(nFlags, nColor, 1.0f, 0);
}

GfxResult c_D3DINTERFACE::SetViewport(const SGfxViewport& viewport)
{
    REQUIRE_DEVICE();
    // Viewports are not cached, so DrawDepthQuad can set and restore one without leaving a stale
    // entry.
    return m_pDevice->SetViewport(viewport);
}

GfxResult c_D3DINTERFACE::GetViewport(SGfxViewport& viewport)
{
    REQUIRE_DEVICE();
    return m_pDevice->GetViewport(viewport);
}

GfxResult c_D3DINTERFACE::CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nUsage, uint32_t nFormat,
                                        uint32_t nPool, CGfxTexture** ppTexture)
{
    REQUIRE_DEVICE();
    // The fixed 1 is the number of mip levels, so textures made here have no smaller versions to
    // sample.
    return m_pDevice->CreateTexture(nWidth, nHeight, 1, nUsage, nFormat, nPool, ppTexture);
}

GfxResult c_D3DINTERFACE::CreateDepthStencilSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat,
                                                    CGfxSurface** ppSurface)
{
    REQUIRE_DEVICE();
    return m_pDevice->CreateDepthStencilSurface(nWidth, nHeight, nFormat, ppSurface);
}

GfxResult c_D3DINTERFACE::GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination)
{
    REQUIRE_DEVICE();
    return m_pDevice->GetRenderTargetData(pTarget, pDestination);
}

GfxResult c_D3DINTERFACE::GetFrontBufferData(CGfxSurface* pDestination)
{
    REQUIRE_DEVICE();
    return m_pDevice->GetFrontBufferData(pDestination);
}

GfxResult c_D3DINTERFACE::TestCooperativeLevel()
{
    REQUIRE_DEVICE();
    return m_pDevice->TestCooperativeLevel();
}

GfxResult c_D3DINTERFACE::Reset(const SGfxPresentParams& params)
{
    REQUIRE_DEVICE();
    const GfxResult nResult = m_pDevice->Reset(params);
    // Stage textures are forgotten whatever the result; the other cached values are not touched by
    // this method.
    m_cache.ForgetStageTextures();
    return nResult;
}

GfxResult c_D3DINTERFACE::UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination)
{
    REQUIRE_DEVICE();
    const GfxResult nResult = m_pDevice->UpdateTexture(pSource, pDestination);
    // The stage entries are dropped after the copy, so textures are bound anew before their next
    // use.
    m_cache.ForgetStageTextures();
    return nResult;
}

GfxResult c_D3DINTERFACE::SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting)
{
    REQUIRE_DEVICE();
    return m_pDevice->SetStreamSourceFreq(nStream, nSetting);
}

GfxResult c_D3DINTERFACE::SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount)
{
    REQUIRE_DEVICE();
    // Pixel constants go to the device at once, unlike vertex constants, and nCount counts
    // registers of four floats.
    return m_pDevice->SetPixelShaderConstantF(nFirst, pData, nCount);
}

GfxResult c_D3DINTERFACE::SetPixelShaderConstantColor(uint32_t nColor, uint32_t nRegister)
{
    // The colour is packed as alpha, red, green, blue from the top byte, while the register wants
    // red first. 0x80FF4000 becomes red 1.0, green 0.251, blue 0 and alpha 0.502.
    const float arrColor[4] = {float((nColor >> 16) & 255) / 255.0f, float((nColor >> 8) & 255) / 255.0f,
                               float(nColor & 255) / 255.0f, float(nColor >> 24) / 255.0f};
    return SetPixelShaderConstantF(nRegister, arrColor, 1);
}

void c_D3DINTERFACE::GetDeviceCaps(SGfxCaps& caps)
{
    // Copies the capabilities stored in the interface without asking the device. With no device
    // the caller gets default values and a report.
    caps = m_caps;
    if (!m_pDevice) {
        caps = SGfxCaps();
        REPORT_ERROR(nullptr);
    }
}
