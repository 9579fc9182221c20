#pragma once
// The graphics device the engine draws through: states, samplers, streams, declarations, shaders and
// constants, draws, render targets, surfaces and locks, queries, present, reset and gamma. Two backends
// implement it: the recording null device (NullGfxDevice.h) and the OpenGL device (GlGfxDevice.h).
//
// CGfxDevice keeps the state last set and makes the resources (all kept in memory, GfxResources.h); a
// backend adds what it must do with them. Calls that draw, clear, present or read back belong to the
// thread that made the device; resources may be made and released on any thread.
#include "platform/gfx/GfxResources.h"

#include <string>

class CGfxDevice : public IGfxResourceHost {
public:
    ~CGfxDevice() override;
    CGfxDevice(const CGfxDevice&) = delete;
    CGfxDevice& operator=(const CGfxDevice&) = delete;

    // Short name of the backend ("null", "opengl").
    virtual const char* GetName() const = 0;
    // What draws: the backend and, for GL, the driver's version and renderer.
    virtual std::string GetDescription() const { return GetName(); }
    const SGfxCaps& GetCaps() const { return m_caps; }
    // True when the format can be used for a texture with that usage (render target, depth stencil).
    virtual bool CheckTextureFormat(uint32_t nUsage, uint32_t nFormat) const;
    // True when the surface format accepts the multisample type; nQualityLevels receives the count.
    virtual bool CheckMultisample(uint32_t nFormat, uint32_t nType, uint32_t& nQualityLevels) const;

    // ---- device life ----
    // GFX_OK, GFXERR_DEVICELOST (not yet resettable) or GFXERR_DEVICENOTRESET.
    virtual GfxResult TestCooperativeLevel() { return GFX_OK; }
    // Makes the back buffer anew with the parameters.
    virtual GfxResult Reset(const SGfxPresentParams& params);
    virtual GfxResult Present() = 0;
    // True when Present waits for the display's refresh (vertical sync), so the caller need not pace frames.
    virtual bool IsPresentPaced() const { return false; }
    // True when the driver draws on the processor (a software rasteriser), where fragment work is dear.
    virtual bool IsSoftwareRasteriser() const { return false; }
    // Returns once the driver has finished every command sent so far (a device that draws as it is
    // called returns at once).
    virtual void WaitForDrawing() {}
    // While set, what is drawn into the back buffer and into targets redrawn each frame (clears too) is
    // thrown away before it reaches a pixel, and an occlusion query begun meanwhile never answers (its
    // caller keeps the previous count): every call still runs as in a drawn frame, for a frame nobody
    // will look at. Draws into other textures stay whole, as later frames may show them.
    void SetBackBufferUnseen(bool bUnseen) { m_bBackBufferUnseen = bUnseen; }
    bool IsBackBufferUnseen() const { return m_bBackBufferUnseen; }
    virtual GfxResult BeginScene();
    virtual GfxResult EndScene();
    virtual void SetGammaRamp(const SGfxGammaRamp& ramp);

    // ---- the device cursor ----
    // Shows or hides the pointer the device draws over the window.
    virtual void ShowCursor(bool bShow);
    // The pointer's picture: an A8R8G8B8 surface, its hot spot in pixels inside it; GFXERR_INVALIDCALL
    // for another format or a hot spot outside.
    virtual GfxResult SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface);
    bool IsCursorShown() const { return m_bCursorShown; }

    // ---- states ----
    virtual GfxResult SetRenderState(uint32_t nState, uint32_t nValue);
    virtual GfxResult SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue);
    virtual GfxResult SetTextureStageState(uint32_t nStage, uint32_t nState, uint32_t nValue);
    // A CGfxTexture, a CGfxCubeTexture or null.
    virtual GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture);
    virtual GfxResult SetFVF(uint32_t nFvf);
    virtual GfxResult SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration);
    virtual GfxResult SetVertexShader(CGfxShader* pShader);
    virtual GfxResult SetPixelShader(CGfxShader* pShader);
    virtual GfxResult SetIndices(CGfxBuffer* pIndices);
    // A GLSL program draws in place of the shaders and the fixed stage while it is set (null: none).
    virtual GfxResult SetProgram(CGfxProgram* pProgram);
    virtual GfxResult SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride);
    virtual GfxResult SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting);
    virtual GfxResult SetVertexShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount);
    virtual GfxResult SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount);
    virtual GfxResult SetViewport(const SGfxViewport& viewport);
    GfxResult GetViewport(SGfxViewport& viewport) const;
    // User clip plane 0..5 (a, b, c, d in clip space: points with a x + b y + c z + d w < 0 are cut
    // away while its bit of GFXRS_CLIPPLANEENABLE is set).
    virtual GfxResult SetClipPlane(uint32_t nIndex, const float arrPlane[4]);

    // ---- draws ----
    virtual GfxResult DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives) = 0;
    virtual GfxResult DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertex, uint32_t nMinIndex,
                                           uint32_t nVertices, uint32_t nStartIndex, uint32_t nPrimitives) = 0;
    // Draws from memory; afterwards stream 0 is unbound.
    virtual GfxResult DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices,
                                      uint32_t nStride) = 0;
    virtual GfxResult DrawIndexedPrimitiveUP(uint32_t nType, uint32_t nMinIndex, uint32_t nVertices,
                                             uint32_t nPrimitives, const void* pIndices, uint32_t nIndexFormat,
                                             const void* pVertices, uint32_t nStride) = 0;
    // Clears the whole render target (and depth, stencil) as the flags say; colour is 0xAARRGGBB.
    virtual GfxResult Clear(uint32_t nFlags, uint32_t nColor, float fZ, uint32_t nStencil) = 0;

    // ---- targets and surfaces ----
    virtual GfxResult SetRenderTarget(uint32_t nIndex, CGfxSurface* pSurface);
    // The surface with one more reference.
    GfxResult GetRenderTarget(uint32_t nIndex, CGfxSurface** ppSurface);
    virtual GfxResult SetDepthStencilSurface(CGfxSurface* pSurface);
    GfxResult GetDepthStencilSurface(CGfxSurface** ppSurface);
    GfxResult GetBackBuffer(CGfxSurface** ppSurface);
    // Copies a render target into a system-memory surface of the same size and format.
    virtual GfxResult GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination);
    // Copies what was last presented into an A8R8G8B8 system-memory surface of the back buffer's size.
    virtual GfxResult GetFrontBufferData(CGfxSurface* pDestination);
    // Copies every level of a system-memory texture into a default-pool texture of equal layout.
    virtual GfxResult UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination);

    // ---- resources (each made with one reference) ----
    virtual GfxResult CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nLevels, uint32_t nUsage,
                                    uint32_t nFormat, uint32_t nPool, CGfxTexture** ppTexture);
    virtual GfxResult CreateCubeTexture(uint32_t nEdge, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat,
                                        uint32_t nPool, CGfxCubeTexture** ppTexture);
    // A one-level volume texture (no render-target or depth usage).
    virtual GfxResult CreateVolumeTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nDepth, uint32_t nFormat,
                                          uint32_t nPool, CGfxVolumeTexture** ppTexture);
    virtual GfxResult CreateVertexBuffer(uint32_t nSize, uint32_t nUsage, uint32_t nFvf, CGfxBuffer** ppBuffer);
    virtual GfxResult CreateIndexBuffer(uint32_t nSize, uint32_t nUsage, uint32_t nFormat, CGfxBuffer** ppBuffer);
    virtual GfxResult CreateVertexDeclaration(const SGfxVertexElement* pElements, int nCount,
                                              CGfxVertexDeclaration** ppDeclaration);
    virtual GfxResult CreateDepthStencilSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat,
                                                CGfxSurface** ppSurface);
    virtual GfxResult CreateOffscreenPlainSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat,
                                                  uint32_t nPool, CGfxSurface** ppSurface);
    // Shaders from assembly text (ShaderAsm.h); GFXERR_INVALIDCALL for text the layer cannot translate.
    virtual GfxResult CreateVertexShader(const std::string& strAssembly, CGfxShader** ppShader);
    virtual GfxResult CreatePixelShader(const std::string& strAssembly, CGfxShader** ppShader);
    // A GLSL program from its two stages (without #version lines).
    virtual GfxResult CreateProgram(const std::string& strVertex, const std::string& strFragment,
                                    CGfxProgram** ppProgram);
    // Compiles and links the program now where the backend can (GL, on its own thread); GFX_OK when it
    // is usable, else GFXERR_INVALIDDATA with the reason in the program. The null device accepts any.
    virtual GfxResult ValidateProgram(CGfxProgram* pProgram);
    virtual GfxResult CreateQuery(CGfxQuery** ppQuery);
    // Begin (bEnd false) or end an occlusion query.
    virtual GfxResult IssueQuery(CGfxQuery* pQuery, bool bEnd);
    // GFX_OK with the sample count, or 1 (not ready yet).
    virtual GfxResult GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples);

    // ---- resource host ----
    void OnSurfaceLock(CGfxSurface&, uint32_t) override {}
    void OnSurfaceUnlock(CGfxSurface& surface) override;
    void OnResourceDestroyed(CGfxResource&) override {}

    // The state last set, for backends and tests.
    struct SState {
        uint32_t arrRenderStates[GFX_RENDER_STATES] = {};
        uint32_t arrSamplerStates[GFX_SAMPLERS][GFX_SAMPLER_STATES + 1] = {};
        CGfxResource* arrTextures[GFX_SAMPLERS] = {};
        CGfxBuffer* arrStreams[GFX_STREAMS] = {};
        uint32_t arrStreamOffsets[GFX_STREAMS] = {};
        uint32_t arrStreamStrides[GFX_STREAMS] = {};
        uint32_t arrStreamFrequencies[GFX_STREAMS] = {1, 1};
        uint32_t nFvf = 0;
        CGfxVertexDeclaration* pDeclaration = nullptr;
        CGfxShader* pVertexShader = nullptr;
        CGfxShader* pPixelShader = nullptr;
        CGfxProgram* pProgram = nullptr;
        CGfxBuffer* pIndices = nullptr;
        float arrVsConstants[GFX_VS_CONSTANTS][4] = {};
        float arrPsConstants[32][4] = {};
        SGfxViewport viewport;
        float arrClipPlanes[GFX_CLIP_PLANES][4] = {};
        int nSceneDepth = 0;
    };
    const SState& GetState() const { return m_state; }
    // What a backend has sent to its driver since it was made: vertex and index data uploads and bytes,
    // the bytes of texture levels sent with their texels, and the calls that set drawing state (bindings,
    // render states, uniforms, vertex layout).
    struct SUploadCounts {
        uint64_t nBufferUploads = 0;
        uint64_t nBufferBytes = 0;
        uint64_t nTextureBytes = 0;
        uint64_t nStateCalls = 0;
    };
    const SUploadCounts& GetUploadCounts() const { return m_uploads; }
    const SGfxPresentParams& GetPresentParams() const { return m_params; }
    const SGfxGammaRamp& GetGammaRamp() const { return m_gamma; }

protected:
    CGfxDevice();
    // Makes the back buffer and depth surface for the parameters and binds them.
    void CreateSwapSurfaces(const SGfxPresentParams& params);
    // Fills a memory surface (the whole surface) with a value of its texel size.
    static void FillSurface(CGfxSurface& surface, uint32_t nValue);

    SGfxCaps m_caps;
    SGfxPresentParams m_params;
    SState m_state;
    SUploadCounts m_uploads;
    SGfxGammaRamp m_gamma{};
    bool m_bCursorShown = false;
    bool m_bBackBufferUnseen = false;
    CGfxSurface* m_pBackBuffer = nullptr;
    CGfxSurface* m_pDepthBuffer = nullptr;
    CGfxSurface* m_pRenderTarget = nullptr;   // not counted
    CGfxSurface* m_pDepthStencil = nullptr;   // not counted
};
