#pragma once
// The one object through which the engine owns the graphics device: device creation and destruction,
// the frame's begin, end and present, device loss and the ordered release and restore of the engine's
// modules, the engine clock and frame statistics, the scratch buffers of the file readers, the texture
// and cube-map lists, the built-in shaders and screen quads, and the device state cache with its draw
// wrappers. One instance, reached through GetD3DInterface(); null before Create and after Destroy. Every
// operation checks that the instance exists, reports an error without text when it does not and
// returns its neutral result.
//
// Threads: the main thread creates, draws and destroys; loader threads load textures (through the
// lists, under m_csInterface) and borrow the scratch buffers; the state cache's pointer entries and the
// scene depth are atomic because a second thread may draw through the same wrappers.
#include "3dengineex/D3DInterface/D3DStateCache.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class c_D3DTEXTURE;
class c_D3DCUBEMAP;

// The engine modules the interface drives in fixed orders at start, every frame, on device loss and
// reset, and at shutdown. A module that is built sets its row (SetDeviceModuleHooks); empty rows are
// skipped; the interface's Destroy empties every row after the modules' destroy steps.
enum EDeviceModule {
    MODULE_SHADER_MANAGER, MODULE_FONTS, MODULE_USER_INTERFACE, MODULE_RENDERER, MODULE_MESH_MANAGER,
    MODULE_WATER, MODULE_PARTICLES, MODULE_LEVEL_MANAGER, MODULE_TERRAINS, MODULE_ENTITIES, MODULE_EFFECTS,
    DEVICE_MODULES
};
struct SDeviceModuleHooks {
    void (*pfnInit)() = nullptr;
    void (*pfnDestroy)() = nullptr;
    void (*pfnFrameUpdate)() = nullptr;
    void (*pfnOnLostDevice)() = nullptr;
    void (*pfnOnResetDevice)() = nullptr;
    // Loads the module's effects again after an effect-relevant setting changed.
    void (*pfnReloadEffects)() = nullptr;
};
void SetDeviceModuleHooks(EDeviceModule eModule, const SDeviceModuleHooks& hooks);

// Makes the device for a window: the factory start-up installs (GL with the null device as fall-back),
// or the one a test installs. hWnd is the platform window (SDL_Window*).
using GfxDeviceFactory = CGfxDevice* (*)(void* hWnd, const SGfxPresentParams& params);
void SetGfxDeviceFactory(GfxDeviceFactory pfnFactory);
// GL on the window when a context can be made, else the null device with a message saying why.
CGfxDevice* CreateDefaultGfxDevice(void* hWnd, const SGfxPresentParams& params);

constexpr int SCRATCH_BUFFER_SIZE = 4 * 1024 * 1024;
constexpr int SHADER_TEXT_SIZE = 2048;
constexpr int SHADER_TEXT_LIMIT = 2043;
constexpr uint32_t TEXTURE_GRACE = 7680;
constexpr uint32_t TEXTURE_GRACE_STEP = 64;

struct SShaderCacheRecord {
    CGfxShader* pShader = nullptr;
    std::string strText;
};

class c_D3DINTERFACE {
public:
    // ---- life (D3DInterface.cpp) ----
    // Destroys any previous instance, then builds the object and its device; 1 on success. On failure the
    // caller destroys the half-built instance.
    static int Create(void* hWnd, int nWidth, int nHeight, int bFullScreen);
    // Creates the device-bound engine modules in their order.
    static void InitEngine();
    // Releases everything in the fixed order and clears the global pointer.
    static void Destroy();
    // 1 when the frame may be drawn; 0 while the device is lost or could not be reset. A negative tick
    // uses the real clock.
    int FrameUpdate(int nTick);
    void BeginFrame(int bClear);
    void EndFrame();
    void PresentFrame();
    CGfxDevice* GetDevice() const { return m_pDevice; }
    void Lock();
    void Unlock();
    // A scratch buffer (or a heap block when it is lent out, the request is larger, or it is missing).
    void* AllocScratchBuffer(int nSize);
    void FreeScratchBuffer(void* pBuffer);
    void* AllocScratchBuffer2(int nSize);
    void FreeScratchBuffer2(void* pBuffer);
    void AddDrawStats(uint32_t nPrimitives);
    // Marks all cached device state unknown (and the vertex constants with bWithConstants).
    void InvalidateStateCache(int bWithConstants);

    // ---- state cache and draw wrappers (D3DStateCache.cpp) ----
    GfxResult SetRenderState(uint32_t nState, uint32_t nValue);
    GfxResult SetSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue);
    GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture);
    GfxResult SetFVF(uint32_t nFvf);
    GfxResult SetVertexDeclaration(CGfxVertexDeclaration* pDeclaration);
    GfxResult SetVertexShader(CGfxShader* pShader);
    GfxResult SetPixelShader(CGfxShader* pShader);
    // An effect pass's GLSL program (null: none), cached like the shaders.
    GfxResult SetProgram(CGfxProgram* pProgram);
    GfxResult SetIndices(CGfxBuffer* pIndices);
    GfxResult SetStreamSource(uint32_t nStream, CGfxBuffer* pBuffer, uint32_t nOffset, uint32_t nStride);
    void SetMultisampleAntialias(int bOn);
    GfxResult SetVertexShaderConstants(const float* pValues, uint32_t nFirst, uint32_t nCount);
    void FlushVertexShaderConstants();
    GfxResult DrawIndexedPrimitive(int32_t nBaseVertex, uint32_t nVertices, uint32_t nPrimitives);
    GfxResult DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives);
    GfxResult DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride);
    GfxResult DrawIndexedPrimitiveUP(uint32_t nVertices, uint32_t nPrimitives, const uint16_t* pIndices,
                                     const void* pVertices, uint32_t nStride);
    GfxResult BeginScene();
    GfxResult EndScene();
    GfxResult Present();
    int CanSetGamma();
    void SetGamma(float fRed, float fGreen, float fBlue);
    GfxResult SetRenderTarget(CGfxSurface* pSurface);
    GfxResult GetRenderTarget(CGfxSurface** ppSurface);
    GfxResult SetDepthStencilSurface(CGfxSurface* pSurface);
    GfxResult GetDepthStencilSurface(CGfxSurface** ppSurface);
    GfxResult Clear(uint32_t nFlags, uint32_t nColor);
    GfxResult SetViewport(const SGfxViewport& viewport);
    GfxResult GetViewport(SGfxViewport& viewport);
    GfxResult CreateTexture(uint32_t nWidth, uint32_t nHeight, uint32_t nUsage, uint32_t nFormat, uint32_t nPool,
                            CGfxTexture** ppTexture);
    GfxResult CreateDepthStencilSurface(uint32_t nWidth, uint32_t nHeight, uint32_t nFormat, CGfxSurface** ppSurface);
    GfxResult GetRenderTargetData(CGfxSurface* pTarget, CGfxSurface* pDestination);
    GfxResult GetFrontBufferData(CGfxSurface* pDestination);
    GfxResult TestCooperativeLevel();
    GfxResult Reset(const SGfxPresentParams& params);
    GfxResult UpdateTexture(CGfxTexture* pSource, CGfxTexture* pDestination);
    GfxResult SetStreamSourceFreq(uint32_t nStream, uint32_t nSetting);
    GfxResult SetPixelShaderConstantF(uint32_t nFirst, const float* pData, uint32_t nCount);
    GfxResult SetPixelShaderConstantColor(uint32_t nColor, uint32_t nRegister);
    void GetDeviceCaps(SGfxCaps& caps);
    // The cache, read by tests and by draw paths that compare before they set.
    const CD3DStateCache& GetStateCache() const { return m_cache; }

    // ---- texture and cube-map lists (D3DTextureList.cpp) ----
    c_D3DTEXTURE* LoadTexture(const char* szName, int bFullMips, int bFormatFromFile, uint32_t nFormat,
                              int bQualitySkip, int bTerrain, int nExtraSkip);
    c_D3DTEXTURE* GetTexture(const char* szName);
    c_D3DTEXTURE* CreateRenderTarget(int nWidth, int nHeight, uint32_t nFormat, int bRenderTarget, int bDynamic);
    c_D3DTEXTURE* CreateDepthStencil(int nWidth, int nHeight, uint32_t nFormat, int bSurfaceOnly);
    c_D3DTEXTURE* LoadTextureFromMemory(const void* pData, int nSize);
    void ReleaseTexture(c_D3DTEXTURE* pTexture, int bKeepCached);
    void ReleaseUnusedTextures(int bImmediate);
    void ReloadTextures();
    void ReleaseAllTextures();
    void ReleaseAllCubeMaps();
    c_D3DCUBEMAP* LoadCubeMap(const char* szName);
    c_D3DCUBEMAP* CreateCubeMap();
    void ReleaseCubeMap(c_D3DCUBEMAP* pCube);
    void RequestScreenshot();
    bool IsScreenshotRequested() const { return m_bScreenshotRequested != 0; }
    void SaveScreenshot();
    // Saves the back buffer as the first free "SCREEN_%04i.BMP" of a host folder; its path, or "" when
    // it could not be saved.
    std::string SaveScreenshotTo(const char* szFolder);
    int CaptureScreen(int nLastRow, int nLastColumn, uint32_t* pDestination);
    void SavePixelsToFile(const char* szName, int nWidth, int nHeight, const uint32_t* pPixels);
    const std::vector<c_D3DTEXTURE*>& GetTextureList() const { return m_arrTextures; }
    const std::vector<c_D3DCUBEMAP*>& GetCubeMapList() const { return m_arrCubeMaps; }

    // ---- built-in shaders and screen quads (D3DShaders.cpp, D3DScreenQuads.cpp, D3DQuadCalibration.cpp) ----
    CGfxShader* LoadPixelShader(const char* szName);
    CGfxShader* LoadVertexShader(const char* szName);
    CGfxShader* CreatePixelShaderFromText(const char* szText);
    CGfxShader* CreateVertexShaderFromText(const char* szText);
    void BeginShaderText();
    void AddShaderLine(const char* szLine);
    CGfxShader* EndPixelShaderText();
    CGfxShader* EndVertexShaderText();
    void ShaderCachesOnLostDevice();
    void ShaderCachesOnResetDevice();
    void ReleaseShaderCaches();
    int DrawTexturedQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                         float v1, uint32_t nColor, int bForceBlend, int nFilter, int bWrap, int bFar);
    int DrawDepthQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, uint32_t nColor, int bForceBlend, int nFilter, int bWrap, float fZ, float fRhw);
    // arrUv0, arrUv1: u0, v0, u1, v1 of the base and the overlay.
    int DrawTwoTextureQuad(c_D3DTEXTURE* pBase, c_D3DTEXTURE* pOverlay, float x0, float y0, float x1, float y1,
                           const float arrUv0[4], const float arrUv1[4], uint32_t nColor, int nFilter, int bWrap);
    int DrawThreeTextureQuad(c_D3DTEXTURE* pBase, c_D3DTEXTURE* pMask1, c_D3DTEXTURE* pMask2, float x0, float y0,
                             float x1, float y1, const float arrUv[3][4], int nFilter);
    // Vertices in the order top-left, top-right, bottom-left, bottom-right; the caller's two triangles.
    int DrawFreeQuad(const float arrUv[4][2], const float arrPoints[4][2], c_D3DTEXTURE* pTexture,
                     const uint16_t arrIndices[6]);
    int DrawCalibrationQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0, float v0,
                            float u1, float v1, uint32_t nColor, int nFilter);
    // Finds the quad offsets of g_fQuadCalibration on this device (when asked; they start at the GL
    // device layer's).
    void CalibrateScreenQuads();
    void ApplyAnisotropy();
    void ResetAnisotropy();

    // ---- fields other Parts read ----
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bFullScreen = 0;
    int32_t m_nTimeMs = 0;
    uint32_t m_nFps = 0;
    int m_bDeviceLost = 0;
    int m_bInFrame = 0;
    uint32_t m_nLastFramePrimitives = 0;
    uint32_t m_nLastFrameDrawCalls = 0;
    void (*m_pfnOnLostDevice)() = nullptr;
    void (*m_pfnOnResetDevice)() = nullptr;
    CCriticalSection m_csShaders;

private:
    c_D3DINTERFACE() = default;
    ~c_D3DINTERFACE() = default;
    bool CreateDevice(void* hWnd);
    void ChoosePresentParams(SGfxPresentParams& params);
    bool CheckDeviceCaps();
    void ReleaseDeviceModules();
    int ResetDeviceModules();
    void* AllocScratch(std::atomic<int>& bBusy, void* pScratch, int nSize);
    void FreeScratch(std::atomic<int>& bBusy, void* pScratch, void* pBuffer);
    // Draw wrapper guards and bookkeeping around one device draw.
    GfxResult WrapDraw(bool bPointerDraw, GfxResult (*pfnDraw)(CGfxDevice&, const void*), const void* pArgs,
                       uint32_t nPrimitives);
    CGfxShader* EndShaderText(std::vector<SShaderCacheRecord*>& arrCache, bool bPixel);
    struct SQuadStates {
        bool bZTest;
        uint32_t nZFunc;
        bool bBlend;
        int nFilter;             // 1 point, 2 and 3 linear, else left as it is
        uint32_t nFilterStages;  // bit per stage the filter applies to
        uint32_t nAddress;       // stage 0
    };
    struct SQuadRect {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    void SetQuadStates(const SQuadStates& states);
    // Binds the textures to stages 0..2 and sets the shader of the lines (after the declarations of the
    // stages) with the colour in c0.
    void SetQuadShader(const char* const* pLines, int nLines, c_D3DTEXTURE* const* pTextures, int nStages,
                       uint32_t nColor);
    void SetTexturedOrColouredShader(c_D3DTEXTURE* pTexture, uint32_t nColor);
    void DrawOneTextureQuad(const SQuadRect& rect, float z, float rhw);
    void DrawQuadVertices(const float* pVertices, int nTexcoords, const uint16_t* pIndices);
    // Draws the calibration image into the current target.
    void DrawCalibrationImage(c_D3DTEXTURE* pTest, int nWidth, int nHeight);

    std::vector<SShaderCacheRecord*> m_arrVertexShaderCache;
    std::vector<SShaderCacheRecord*> m_arrPixelShaderCache;
    char m_szShaderText[SHADER_TEXT_SIZE] = {};
    int m_nShaderTextLen = 0;
    CD3DStateCache m_cache;
    std::atomic<int> m_bShaderTextBusy{0};
    std::atomic<int> m_bScratchBusy{0};
    void* m_pScratch = nullptr;
    std::atomic<int> m_bScratch2Busy{0};
    void* m_pScratch2 = nullptr;
    CCriticalSection m_csInterface;
    CCriticalSection m_csScratch;
    void* m_hWnd = nullptr;
    SGfxCaps m_caps;
    CGfxDevice* m_pDevice = nullptr;
    uint32_t m_nFpsStart = 0;
    uint32_t m_nFpsFrames = 0;
    int m_bDeviceReleased = 0;
    SGfxPresentParams m_presentParams;
    std::vector<c_D3DTEXTURE*> m_arrTextures;
    std::vector<c_D3DCUBEMAP*> m_arrCubeMaps;
    int m_bScreenshotRequested = 0;
    uint32_t m_nFramePrimitives = 0;
    uint32_t m_nFrameDrawCalls = 0;
    int m_nPresentCount = 0;
};

// The one instance, or null.
c_D3DINTERFACE* GetD3DInterface();
int IsDeviceLost();
int GetScreenWidth();
int GetScreenHeight();
int IsInFrame();
// Engine clock in milliseconds; 0 without an instance (no report).
int32_t GetEngineTimeMs();
// Invalidates the state cache (without constants) when the instance exists.
void ResetD3DStateCache();
// The instance's device, or null.
CGfxDevice* GetD3DDevice();
// The interface lock around device creation calls; nothing without an instance.
struct SInterfaceLock {
    SInterfaceLock();
    ~SInterfaceLock();
    SInterfaceLock(const SInterfaceLock&) = delete;
    SInterfaceLock& operator=(const SInterfaceLock&) = delete;
};
// Pixel-exact offsets of screen quads per filter (column 0 point, 1 linear); rows: left/top edge,
// right/bottom edge, their texture coordinates.
extern float g_fQuadCalibration[4][2];
// Set when the device places a locked sub-rectangle at the returned pointer.
extern int s_bSubRectLock;

// Occlusion query of a draw.
class c_D3DQUERY {
public:
    void Create();
    void Issue(bool bEnd);
    GfxResult GetData(uint32_t* pDestination);
    // A blocking read that gives up: polls every 10 ms, at most 20 times, and answers the last try's
    // status, so a query the device never answers cannot hold the frame.
    GfxResult WaitForData(uint32_t* pDestination);
    // False when the device refused the query.
    bool IsValid() const { return m_pQuery != nullptr; }
    ~c_D3DQUERY();

private:
    CGfxQuery* m_pQuery = nullptr;
    int m_bIssued = 0;
};
