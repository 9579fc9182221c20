#pragma once
// The recording null device: keeps every resource and state like a real device, clears its memory
// surfaces, draws nothing, and records every call for tests. It can be told to lose itself (presents
// and the cooperative level then report the loss until a reset succeeds), to fail the next call of a
// kind, and to pace its presents like a device that waits for the display.
#include "platform/gfx/GfxDevice.h"

#include <chrono>
#include <vector>

enum class EGfxCall : uint8_t {
    RenderState, SamplerState, TextureStageState, Texture, Fvf, Declaration, VertexShader, PixelShader,
    Indices, StreamSource, StreamFrequency, VsConstants, PsConstants, Viewport, RenderTarget, DepthStencil,
    DrawPrimitive, DrawIndexedPrimitive, DrawPrimitiveUP, DrawIndexedPrimitiveUP, Clear,
    BeginScene, EndScene, Present, Reset, TestCooperativeLevel, Gamma, CreateTexture, CreateCubeTexture,
    CreateShader, CreateProgram, Program, ClipPlane, UpdateTexture, GetRenderTargetData, GetFrontBufferData,
    ShowCursor, CursorProperties, Count
};

struct SGfxCall {
    EGfxCall eCall;
    uint32_t a, b, c;  // the call's leading arguments as numbers (states, stages, counts)
    const void* p;     // the resource or data pointer it passed, if any
};

class CNullGfxDevice final : public CGfxDevice {
public:
    explicit CNullGfxDevice(const SGfxPresentParams& params);

    const char* GetName() const override { return "null"; }

    // ---- what tests look at ----
    const std::vector<SGfxCall>& GetCalls() const { return m_arrCalls; }
    int CountCalls(EGfxCall eCall) const;
    void ClearCalls() { m_arrCalls.clear(); }
    uint64_t GetPrimitivesDrawn() const { return m_nPrimitives; }
    // Stops recording (benchmarks); counting goes on.
    void SetRecording(bool bRecording) { m_bRecording = bRecording; }

    // ---- faults to simulate ----
    // The device is lost: the cooperative level reports GFXERR_DEVICELOST, then, once ResetPossible
    // is called, GFXERR_DEVICENOTRESET until a reset succeeds.
    void LoseDevice() { m_nCooperative = GFXERR_DEVICELOST; }
    void ResetPossible() { m_nCooperative = GFXERR_DEVICENOTRESET; }
    // The result the next resets give (GFX_OK by default).
    void SetResetResult(GfxResult nResult) { m_nResetResult = nResult; }
    // The next call of the kind returns nResult (and changes nothing).
    void FailNext(EGfxCall eCall, GfxResult nResult);
    // Capabilities to report, and the highest multisample type accepted (4 by default).
    void SetCaps(const SGfxCaps& caps) { m_caps = caps; }
    void SetMaxMultisample(uint32_t nType) { m_nMaxMultisample = nType; }
    bool CheckMultisample(uint32_t nFormat, uint32_t nType, uint32_t& nQualityLevels) const override;
    // Occlusion queries answer this sample count, or are never ready.
    void SetQueryResult(uint32_t nSamples) { m_nQueryResult = nSamples; }
    void SetQueriesNeverReady(bool bNever) { m_bQueriesNeverReady = bNever; }
    GfxResult GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples) override;
    // Presents no faster than one per interval (0: no pacing).
    void SetPresentInterval(std::chrono::microseconds interval) { m_presentInterval = interval; }

    // ---- device ----
    GfxResult TestCooperativeLevel() override;
    GfxResult Reset(const SGfxPresentParams& params) override;
    GfxResult Present() override;
    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    void SetGammaRamp(const SGfxGammaRamp& ramp) override;
    // Recorded with the flag (a) and with the hot spot (a, b) and surface (p).
    void ShowCursor(bool bShow) override;
    GfxResult SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface) override;
    GfxResult SetRenderState(uint32_t nState, uint32_t nValue) override;
    GfxResult SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue) override;
    GfxResult SetTextureStageState(uint32_t nStage, uint32_t nState, uint32_t nValue) override;
    GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture) override;
    GfxResult SetFVF(uint32_t nFvf) override;
    GfxResult SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration) override;
    GfxResult SetVertexShader(CGfxShader* pShader) override;
    GfxResult SetPixelShader(CGfxShader* pShader) override;
    GfxResult SetIndices(CGfxBuffer* pIndices) override;
    GfxResult SetProgram(CGfxProgram* pProgram) override;
    GfxResult SetClipPlane(uint32_t nIndex, const float arrPlane[4]) override;
    GfxResult CreateProgram(const std::string& strVertex, const std::string& strFragment,
                            CGfxProgram** ppProgram) override;
    GfxResult SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride) override;
    GfxResult SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting) override;
    GfxResult SetVertexShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount) override;
    GfxResult SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount) override;
    GfxResult SetViewport(const SGfxViewport& viewport) override;
    GfxResult SetRenderTarget(uint32_t nIndex, CGfxSurface* pSurface) override;
    GfxResult SetDepthStencilSurface(CGfxSurface* pSurface) override;
    GfxResult DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives) override;
    GfxResult DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertex, uint32_t nMinIndex, uint32_t nVertices,
                                   uint32_t nStartIndex, uint32_t nPrimitives) override;
    GfxResult DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride) override;
    GfxResult DrawIndexedPrimitiveUP(uint32_t nType, uint32_t nMinIndex, uint32_t nVertices, uint32_t nPrimitives,
                                     const void* pIndices, uint32_t nIndexFormat, const void* pVertices,
                                     uint32_t nStride) override;
    GfxResult Clear(uint32_t nFlags, uint32_t nColor, float fZ, uint32_t nStencil) override;
    GfxResult GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination) override;
    GfxResult GetFrontBufferData(CGfxSurface* pDestination) override;
    GfxResult UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination) override;
    GfxResult CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat,
                            uint32_t nPool, CGfxTexture** ppTexture) override;
    GfxResult CreateCubeTexture(uint32_t nEdge, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat, uint32_t nPool,
                                CGfxCubeTexture** ppTexture) override;
    GfxResult CreatePixelShader(const std::string& strAssembly, CGfxShader** ppShader) override;
    GfxResult CreateVertexShader(const std::string& strAssembly, CGfxShader** ppShader) override;

private:
    // Records the call; returns the injected failure for it, or GFX_OK.
    GfxResult Record(EGfxCall eCall, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, const void* p = nullptr);
    GfxResult CountDraw(uint32_t nPrimitives);

    std::vector<SGfxCall> m_arrCalls;
    GfxResult m_arrFailNext[size_t(EGfxCall::Count)] = {};
    GfxResult m_nCooperative = GFX_OK;
    GfxResult m_nResetResult = GFX_OK;
    uint64_t m_nPrimitives = 0;
    bool m_bRecording = true;
    uint32_t m_nMaxMultisample = 4;
    uint32_t m_nQueryResult = 0;
    bool m_bQueriesNeverReady = false;
    std::chrono::microseconds m_presentInterval{0};
    std::chrono::steady_clock::time_point m_lastPresent;
};
