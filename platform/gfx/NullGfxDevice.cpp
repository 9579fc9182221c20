/*
 * Runs a graphics device in memory only, so that tests can drive drawing code and then look at
 * what it asked for. Device calls go through Record first, which notes them and hands back any
 * failure planted by FailNext; where none is planted, CGfxDevice does the state keeping. Draws end
 * in CountDraw instead, which needs an open scene. A simulated loss lives in m_nCooperative alone:
 * TestCooperativeLevel reports it, Present obeys it and Reset clears it, so after LoseDevice a
 * ResetPossible must come before a Reset can succeed.
 */
#include "platform/gfx/NullGfxDevice.h"

#include <algorithm>
#include <thread>
#include <utility>

CNullGfxDevice::CNullGfxDevice(const SGfxPresentParams& params)
{
    CreateSwapSurfaces(params);
}

int CNullGfxDevice::CountCalls(EGfxCall eCall) const
{
    // Looks at the list as it stands: calls made while recording was off, or before the last
    // ClearCalls, are not counted.
    return int(std::count_if(m_arrCalls.begin(), m_arrCalls.end(),
                             [eCall](const SGfxCall& call) { return call.eCall == eCall; }));
}

bool CNullGfxDevice::CheckMultisample(uint32_t, uint32_t nType, uint32_t& nQualityLevels) const
{
    // With the default limit of 4, type 4 gives 3 levels and true, type 5 gives 0 levels and
    // false. The format plays no part in the answer.
    nQualityLevels = nType <= m_nMaxMultisample ? 3 : 0;
    return nType <= m_nMaxMultisample;
}

void CNullGfxDevice::FailNext(EGfxCall eCall, GfxResult nResult)
{
    // There is one slot per kind, so a second failure set before the first is used replaces it,
    // and setting GFX_OK takes a pending one back.
    m_arrFailNext[size_t(eCall)] = nResult;
}

GfxResult CNullGfxDevice::Record(EGfxCall eCall, uint32_t a, uint32_t b, uint32_t c, const void* p)
{
    // Switching recording off stops the list from growing but not the planted failures, which are
    // still taken below.
    if (m_bRecording)
        m_arrCalls.push_back({eCall, a, b, c, p});
    // Reading the slot also puts it back to GFX_OK, so a planted result hits one call and the next
    // of that kind goes through.
    return std::exchange(m_arrFailNext[size_t(eCall)], GFX_OK);
}

GfxResult CNullGfxDevice::CountDraw(uint32_t nPrimitives)
{
    // The caller has already recorded the draw, so one made outside a scene shows up in the call
    // list but adds nothing to the primitive total.
    if (m_state.nSceneDepth <= 0)
        return GFXERR_INVALIDCALL;
    m_nPrimitives += nPrimitives;
    return GFX_OK;
}

GfxResult CNullGfxDevice::TestCooperativeLevel()
{
    if (const GfxResult nFail = Record(EGfxCall::TestCooperativeLevel))
        return nFail;
    return m_nCooperative;
}

GfxResult CNullGfxDevice::Reset(const SGfxPresentParams& params)
{
    if (const GfxResult nFail = Record(EGfxCall::Reset))
        return nFail;
    // GFXERR_DEVICENOTRESET passes this test, GFXERR_DEVICELOST does not. It comes before the
    // forced result, so a lost device answers GFXERR_DEVICELOST whatever SetResetResult asked for.
    if (m_nCooperative == GFXERR_DEVICELOST)
        return GFXERR_DEVICELOST;
    if (m_nResetResult != GFX_OK)
        return m_nResetResult;
    m_nCooperative = GFX_OK;
    return CGfxDevice::Reset(params);
}

GfxResult CNullGfxDevice::Present()
{
    if (const GfxResult nFail = Record(EGfxCall::Present))
        return nFail;
    // Both stages of a loss read as GFXERR_DEVICELOST here; a caller learns from
    // TestCooperativeLevel whether a reset may be tried.
    if (m_nCooperative != GFX_OK)
        return GFXERR_DEVICELOST;
    if (m_presentInterval.count() > 0) {
        // The wait is measured from the last paced present, not from a fixed grid. With an
        // interval of 10 ms and a last present at 100, a call at 104 sleeps until 110, while one
        // at 125 goes straight through and the next is due at 135.
        const auto next = m_lastPresent + m_presentInterval;
        if (std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_until(next);
        m_lastPresent = std::chrono::steady_clock::now();
    }
    return GFX_OK;
}

GfxResult CNullGfxDevice::BeginScene()
{
    if (const GfxResult nFail = Record(EGfxCall::BeginScene))
        return nFail;
    return CGfxDevice::BeginScene();
}

GfxResult CNullGfxDevice::EndScene()
{
    if (const GfxResult nFail = Record(EGfxCall::EndScene))
        return nFail;
    return CGfxDevice::EndScene();
}

void CNullGfxDevice::SetGammaRamp(const SGfxGammaRamp& ramp)
{
    // The method returns nothing, so Record's result is dropped: a failure planted for this kind
    // is used up and the ramp is set all the same. ShowCursor works alike.
    Record(EGfxCall::Gamma);
    CGfxDevice::SetGammaRamp(ramp);
}

void CNullGfxDevice::ShowCursor(bool bShow)
{
    Record(EGfxCall::ShowCursor, bShow ? 1 : 0);
    CGfxDevice::ShowCursor(bShow);
}

GfxResult CNullGfxDevice::SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface)
{
    if (const GfxResult nFail = Record(EGfxCall::CursorProperties, nHotX, nHotY, 0, pSurface))
        return nFail;
    return CGfxDevice::SetCursorProperties(nHotX, nHotY, pSurface);
}

// Body of a plain forwarding override. The base call is pasted in as text after the return, so it
// runs only once Record has come back with zero; a planted failure leaves the base state
// untouched. The trailing arguments fill Record's a, b, c and p in that order, which is why
// setters with just a pointer pass three zeros before it.
#define NULL_DEVICE_FORWARD(call, base, ...)   \
    if (const GfxResult nFail = Record(call, __VA_ARGS__)) \
        return nFail;                          \
    return base

GfxResult CNullGfxDevice::SetRenderState(uint32_t nState, uint32_t nValue)
{
    NULL_DEVICE_FORWARD(EGfxCall::RenderState, CGfxDevice::SetRenderState(nState, nValue), nState, nValue);
}

GfxResult CNullGfxDevice::SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue)
{
    NULL_DEVICE_FORWARD(EGfxCall::SamplerState, CGfxDevice::SetSamplerState(nSampler, nState, nValue), nSampler,
                        nState, nValue);
}

GfxResult CNullGfxDevice::SetTextureStageState(uint32_t nStage, uint32_t nState, uint32_t nValue)
{
    NULL_DEVICE_FORWARD(EGfxCall::TextureStageState, CGfxDevice::SetTextureStageState(nStage, nState, nValue), nStage,
                        nState, nValue);
}

GfxResult CNullGfxDevice::SetTexture(uint32_t nStage, CGfxResource* pTexture)
{
    NULL_DEVICE_FORWARD(EGfxCall::Texture, CGfxDevice::SetTexture(nStage, pTexture), nStage, 0, 0, pTexture);
}

GfxResult CNullGfxDevice::SetFVF(uint32_t nFvf)
{
    NULL_DEVICE_FORWARD(EGfxCall::Fvf, CGfxDevice::SetFVF(nFvf), nFvf);
}

GfxResult CNullGfxDevice::SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration)
{
    NULL_DEVICE_FORWARD(EGfxCall::Declaration, CGfxDevice::SetVertexDeclaration(pDeclaration), 0, 0, 0, pDeclaration);
}

GfxResult CNullGfxDevice::SetVertexShader(CGfxShader* pShader)
{
    NULL_DEVICE_FORWARD(EGfxCall::VertexShader, CGfxDevice::SetVertexShader(pShader), 0, 0, 0, pShader);
}

GfxResult CNullGfxDevice::SetPixelShader(CGfxShader* pShader)
{
    NULL_DEVICE_FORWARD(EGfxCall::PixelShader, CGfxDevice::SetPixelShader(pShader), 0, 0, 0, pShader);
}

GfxResult CNullGfxDevice::SetIndices(CGfxBuffer* pIndices)
{
    NULL_DEVICE_FORWARD(EGfxCall::Indices, CGfxDevice::SetIndices(pIndices), 0, 0, 0, pIndices);
}

GfxResult CNullGfxDevice::SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride)
{
    NULL_DEVICE_FORWARD(EGfxCall::StreamSource, CGfxDevice::SetStreamSource(nStream, pBuffer, nOffset, nStride),
                        nStream, nOffset, nStride, pBuffer);
}

GfxResult CNullGfxDevice::SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting)
{
    NULL_DEVICE_FORWARD(EGfxCall::StreamFrequency, CGfxDevice::SetStreamSourceFreq(nStream, nSetting), nStream,
                        nSetting);
}

GfxResult CNullGfxDevice::SetVertexShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount)
{
    // The record keeps the address and the register range, not the floats, so the values can be
    // read from it later only while the caller's array lives unchanged.
    NULL_DEVICE_FORWARD(EGfxCall::VsConstants, CGfxDevice::SetVertexShaderConstantF(nFirst, pData, nCount), nFirst,
                        nCount, 0, pData);
}

GfxResult CNullGfxDevice::SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount)
{
    NULL_DEVICE_FORWARD(EGfxCall::PsConstants, CGfxDevice::SetPixelShaderConstantF(nFirst, pData, nCount), nFirst,
                        nCount, 0, pData);
}

GfxResult CNullGfxDevice::SetViewport(const SGfxViewport& viewport)
{
    // Only the size is recorded; a test that cares about the viewport's corner or depth range has
    // to look at the device state.
    NULL_DEVICE_FORWARD(EGfxCall::Viewport, CGfxDevice::SetViewport(viewport), viewport.nWidth, viewport.nHeight);
}

GfxResult CNullGfxDevice::SetRenderTarget(uint32_t nIndex, CGfxSurface* pSurface)
{
    NULL_DEVICE_FORWARD(EGfxCall::RenderTarget, CGfxDevice::SetRenderTarget(nIndex, pSurface), nIndex, 0, 0, pSurface);
}

GfxResult CNullGfxDevice::SetDepthStencilSurface(CGfxSurface* pSurface)
{
    NULL_DEVICE_FORWARD(EGfxCall::DepthStencil, CGfxDevice::SetDepthStencilSurface(pSurface), 0, 0, 0, pSurface);
}

GfxResult CNullGfxDevice::DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives)
{
    NULL_DEVICE_FORWARD(EGfxCall::DrawPrimitive, CountDraw(nPrimitives), nType, nStartVertex, nPrimitives);
}

GfxResult CNullGfxDevice::DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertex, uint32_t, uint32_t, uint32_t,
                                               uint32_t nPrimitives)
{
    // A negative base vertex wraps in the record, -1 becoming 0xFFFFFFFF, so compare it after the
    // same cast.
    NULL_DEVICE_FORWARD(EGfxCall::DrawIndexedPrimitive, CountDraw(nPrimitives), nType, uint32_t(nBaseVertex),
                        nPrimitives);
}

GfxResult CNullGfxDevice::DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride)
{
    if (const GfxResult nFail = Record(EGfxCall::DrawPrimitiveUP, nType, nPrimitives, nStride, pVertices))
        return nFail;
    // Drawing from user memory unbinds stream 0, as in Direct3D 9, so the caller must bind its
    // buffer again. The qualified base call keeps this side effect out of the call list.
    CGfxDevice::SetStreamSource(0, nullptr, 0, 0);
    return CountDraw(nPrimitives);
}

GfxResult CNullGfxDevice::DrawIndexedPrimitiveUP(uint32_t nType, uint32_t, uint32_t, uint32_t nPrimitives,
                                                 const void* pIndices, uint32_t, const void*, uint32_t nStride)
{
    if (const GfxResult nFail = Record(EGfxCall::DrawIndexedPrimitiveUP, nType, nPrimitives, nStride, pIndices))
        return nFail;
    CGfxDevice::SetStreamSource(0, nullptr, 0, 0);
    return CountDraw(nPrimitives);
}

GfxResult CNullGfxDevice::Clear(uint32_t nFlags, uint32_t nColor, float, uint32_t)
{
    if (const GfxResult nFail = Record(EGfxCall::Clear, nFlags, nColor))
        return nFail;
    // Colour is the only thing filled: the depth and stencil values are ignored, and without a
    // bound target the call still succeeds.
    if ((nFlags & GFXCLEAR_TARGET) && m_pRenderTarget)
        FillSurface(*m_pRenderTarget, nColor);
    return GFX_OK;
}

GfxResult CNullGfxDevice::GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination)
{
    NULL_DEVICE_FORWARD(EGfxCall::GetRenderTargetData, CGfxDevice::GetRenderTargetData(pTarget, pDestination), 0, 0,
                        0, pTarget);
}

GfxResult CNullGfxDevice::GetFrontBufferData(CGfxSurface* pDestination)
{
    NULL_DEVICE_FORWARD(EGfxCall::GetFrontBufferData, CGfxDevice::GetFrontBufferData(pDestination), 0, 0, 0,
                        pDestination);
}

GfxResult CNullGfxDevice::UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination)
{
    NULL_DEVICE_FORWARD(EGfxCall::UpdateTexture, CGfxDevice::UpdateTexture(pSource, pDestination), 0, 0, 0, pSource);
}

GfxResult CNullGfxDevice::CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nLevels, uint32_t nUsage,
                                        uint32_t nFormat, uint32_t nPool, CGfxTexture** ppTexture)
{
    NULL_DEVICE_FORWARD(EGfxCall::CreateTexture,
                        CGfxDevice::CreateTexture(nWidth, nHeight, nLevels, nUsage, nFormat, nPool, ppTexture), nWidth,
                        nHeight, nFormat);
}

GfxResult CNullGfxDevice::CreateCubeTexture(uint32_t nEdge, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat,
                                            uint32_t nPool, CGfxCubeTexture** ppTexture)
{
    NULL_DEVICE_FORWARD(EGfxCall::CreateCubeTexture,
                        CGfxDevice::CreateCubeTexture(nEdge, nLevels, nUsage, nFormat, nPool, ppTexture), nEdge,
                        nLevels, nFormat);
}

GfxResult CNullGfxDevice::CreatePixelShader(const std::string& strAssembly, CGfxShader** ppShader)
{
    // Both shader kinds share one call kind; a is 1 for a pixel shader and 0 for a vertex shader.
    NULL_DEVICE_FORWARD(EGfxCall::CreateShader, CGfxDevice::CreatePixelShader(strAssembly, ppShader), 1);
}

GfxResult CNullGfxDevice::CreateVertexShader(const std::string& strAssembly, CGfxShader** ppShader)
{
    NULL_DEVICE_FORWARD(EGfxCall::CreateShader, CGfxDevice::CreateVertexShader(strAssembly, ppShader), 0);
}

GfxResult CNullGfxDevice::SetProgram(CGfxProgram* pProgram)
{
    NULL_DEVICE_FORWARD(EGfxCall::Program, CGfxDevice::SetProgram(pProgram), 0, 0, 0, pProgram);
}

GfxResult CNullGfxDevice::SetClipPlane(uint32_t nIndex, const float arrPlane[4])
{
    NULL_DEVICE_FORWARD(EGfxCall::ClipPlane, CGfxDevice::SetClipPlane(nIndex, arrPlane), nIndex);
}

GfxResult CNullGfxDevice::CreateProgram(const std::string& strVertex, const std::string& strFragment,
                                        CGfxProgram** ppProgram)
{
    NULL_DEVICE_FORWARD(EGfxCall::CreateProgram, CGfxDevice::CreateProgram(strVertex, strFragment, ppProgram), 0);
}

GfxResult CNullGfxDevice::GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples)
{
    // Answers before touching the query or nSamples, and a result of 1 rather than GFX_OK tells
    // the caller to ask again. Queries are not recorded.
    if (m_bQueriesNeverReady)
        return 1;
    // The count is stored when the answer is fetched, so a SetQueryResult made after the query was
    // issued still takes effect.
    if (pQuery)
        pQuery->m_nResult = m_nQueryResult;
    return CGfxDevice::GetQueryData(pQuery, nSamples);
}
