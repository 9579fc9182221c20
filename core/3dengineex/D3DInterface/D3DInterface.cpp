/*
 * Owns the one global graphics interface: it makes the device through a replaceable factory,
 * checks its capabilities, runs frames and brings everything back after a lost device. Other
 * subsystems join in through a table of hooks, one row per module, which the interface calls in
 * fixed orders for start, frame update, loss, reset and shutdown. Control passes from Create to
 * InitEngine, then each frame through FrameUpdate, BeginFrame, EndFrame and PresentFrame, and
 * finally to Destroy. A loss noticed in PresentFrame or FrameUpdate sets a flag that stops drawing
 * until a later FrameUpdate resets the device. Scratch buffers, draw statistics and occlusion
 * queries rest on the same global object.
 */
#include "3dengineex/D3DInterface/D3DInterface.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/LoadingScreen.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "platform/clock/HostClock.h"
#include "platform/gfx/GlGfxDevice.h"
#include "platform/gfx/NullGfxDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

// What the calibration finds on the GL device layer, whose texel centres the position offsets 0 meet: a
// texture offset of about +1/64 texel keeps linear filtering from blending neighbours.
float g_fQuadCalibration[4][2] = {{0, 0}, {0, 0}, {1025.0f / 65536.0f, 1025.0f / 65536.0f},
                                  {1025.0f / 65536.0f, 1025.0f / 65536.0f}};
// 1 when locking part of a texture gives the address of that part, 0 when it gives the address of
// the whole surface. InitEngine measures it on the device; until then, or when the probe fails, it
// stays 1.
int s_bSubRectLock = 1;

namespace {

c_D3DINTERFACE* s_pInterface = nullptr;
// One row per module; an empty hook means the module takes no part in that step. Destroy clears
// the rows together with the interface.
SDeviceModuleHooks s_arrModules[DEVICE_MODULES];
GfxDeviceFactory s_pfnDeviceFactory = CreateDefaultGfxDevice;

void SleepMs(int nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

using ModuleStep = void (*SDeviceModuleHooks::*)();

// The second argument is a pointer to member that picks the column of the table, so one function
// serves all steps: MODULE_FONTS with &SDeviceModuleHooks::pfnInit calls the fonts' init hook, or
// nothing when that is null.
void RunModule(EDeviceModule eModule, ModuleStep step)
{
    if (void (*pfn)() = s_arrModules[eModule].*step)
        pfn();
}

} // namespace

// Replaces the whole row, so hooks left null in the argument are switched off. Set rows before
// InitEngine, but after a Create that replaces a living interface, because the Destroy inside it
// empties the table.
void SetDeviceModuleHooks(EDeviceModule eModule, const SDeviceModuleHooks& hooks)
{
    s_arrModules[eModule] = hooks;
}

// Takes effect at the next Create; a device already made is kept. Null brings the default factory
// back.
void SetGfxDeviceFactory(GfxDeviceFactory pfnFactory)
{
    s_pfnDeviceFactory = pfnFactory ? pfnFactory : CreateDefaultGfxDevice;
}

// Tries OpenGL first and falls back to the null device, so this factory does not return null for a
// missing context. The window handle must be an SDL_Window, as the cast takes it for one.
CGfxDevice* CreateDefaultGfxDevice(void* hWnd, const SGfxPresentParams& params)
{
    std::string strReason;
    if (CGfxDevice* pDevice = CreateGlGfxDevice(static_cast<SDL_Window*>(hWnd), params, strReason)) {
        std::printf("Quellmoor: drawing with %s.\n", pDevice->GetDescription().c_str());
        return pDevice;
    }
    std::printf("Quellmoor: no OpenGL context (%s); drawing on the null render device.\n", strReason.c_str());
    auto* pNull = new CNullGfxDevice(params);
    pNull->SetRecording(false);
    // A device that waits for the display presents about 60 times a second.
    pNull->SetPresentInterval(std::chrono::microseconds(16667));
    return pNull;
}

c_D3DINTERFACE* GetD3DInterface()
{
    return s_pInterface;
}

// Leaves the calling function with the given result after a report when no interface exists. The
// argument may be empty, as in InitEngine, where it becomes a plain return.
#define REQUIRE_INTERFACE(result) \
    if (!s_pInterface) {          \
        REPORT_ERROR(nullptr);    \
        return result;            \
    }

int IsDeviceLost()
{
    REQUIRE_INTERFACE(0);
    return s_pInterface->m_bDeviceLost;
}

int GetScreenWidth()
{
    REQUIRE_INTERFACE(0);
    return s_pInterface->m_nWidth;
}

int GetScreenHeight()
{
    REQUIRE_INTERFACE(0);
    return s_pInterface->m_nHeight;
}

int IsInFrame()
{
    REQUIRE_INTERFACE(0);
    return s_pInterface->m_bInFrame;
}

// The time stored by the last FrameUpdate, so it stands still within a frame. Without an interface
// it gives 0 and, unlike the size getters, reports nothing.
int32_t GetEngineTimeMs()
{
    return s_pInterface ? s_pInterface->m_nTimeMs : 0;
}

void ResetD3DStateCache()
{
    if (s_pInterface)
        s_pInterface->InvalidateStateCache(0);
}

CGfxDevice* GetD3DDevice()
{
    return s_pInterface ? s_pInterface->GetDevice() : nullptr;
}

// Scoped hold on the interface lock that does nothing without an interface. Constructor and
// destructor each look the interface up anew, so it must not be created or destroyed while such an
// object lives.
SInterfaceLock::SInterfaceLock()
{
    if (s_pInterface)
        s_pInterface->Lock();
}

SInterfaceLock::~SInterfaceLock()
{
    if (s_pInterface)
        s_pInterface->Unlock();
}

// ---- creation ----

int c_D3DINTERFACE::Create(void* hWnd, int nWidth, int nHeight, int bFullScreen)
{
    // Only one interface exists at a time; an earlier one goes first, with its device and modules.
    // A failed Create leaves the new object in place, so GetD3DInterface is not null then and the
    // return value has to be checked.
    Destroy();
    s_pInterface = new c_D3DINTERFACE();
    c_D3DINTERFACE& self = *s_pInterface;
    self.m_pScratch = MemAlloc(SCRATCH_BUFFER_SIZE, __LINE__, __FILE__);
    self.m_pScratch2 = MemAlloc(SCRATCH_BUFFER_SIZE, __LINE__, __FILE__);
    self.InvalidateStateCache(1);
    EngineSettings().m_nEffectBeginFlags = 7;
    if (!hWnd) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    self.m_hWnd = hWnd;
    // The size and the full-screen flag must be stored before CreateDevice, which builds the
    // presentation parameters from them.
    self.m_nWidth = nWidth;
    self.m_nHeight = nHeight;
    self.m_bFullScreen = bFullScreen;
    if (!self.CreateDevice(hWnd) || !self.CheckDeviceCaps())
        return 0;
    EngineSettings().m_nScreenWidth = nWidth;
    EngineSettings().m_nScreenHeight = nHeight;
    self.SetRenderState(GFXRS_POINTSIZE_MAX, 0x43800000);  // 256.0f
    return 1;
}

void c_D3DINTERFACE::ChoosePresentParams(SGfxPresentParams& params)
{
    params = SGfxPresentParams();
    params.nWidth = uint32_t(m_nWidth);
    params.nHeight = uint32_t(m_nHeight);
    params.bWindowed = m_bFullScreen ? 0 : 1;
    // Without multisampling the back buffer is lockable (screenshots and captures read it).
    params.nFlags = GFXPRESENTFLAG_LOCKABLE_BACKBUFFER | GFXPRESENTFLAG_DISCARD_DEPTHSTENCIL;
}

// Makes the device with provisional parameters, because multisample support can only be asked of
// an existing device, then settles the final ones and resets it with them.
bool c_D3DINTERFACE::CreateDevice(void* hWnd)
{
    SGfxPresentParams params;
    params.nWidth = uint32_t(m_nWidth);
    params.nHeight = uint32_t(m_nHeight);
    m_pDevice = s_pfnDeviceFactory(hWnd, params);
    if (!m_pDevice) {
        REPORT_ERROR("Cannot create D3D device (with specified flags) !");
        return false;
    }
    // The wanted multisample type is lowered to what the device accepts.
    const int nWanted = EngineSettings().m_nMultisampleType;
    ChoosePresentParams(m_presentParams);
    EngineSettings().m_nMultisampleType = 0;
    // Walks down from the wanted type to the first that both the colour and the depth-stencil
    // format accept. With 8 wanted and 4 the best supported, it tries 8, 7, 6, 5 and stops at 4;
    // if none passes, the setting stays 0.
    for (int nType = nWanted; nType >= 1; --nType) {
        uint32_t nQualityLevels = 0;
        uint32_t nDepthLevels = 0;
        if (m_pDevice->CheckMultisample(GFXFMT_X8R8G8B8, uint32_t(nType), nQualityLevels) &&
            m_pDevice->CheckMultisample(GFXFMT_D24S8, uint32_t(nType), nDepthLevels)) {
            EngineSettings().m_nMultisampleType = nType;
            m_presentParams.nMultisampleType = uint32_t(nType);
            // Quality is an index from 0, so 4 reported levels give 3, the highest; the test for 0
            // keeps the unsigned subtraction from wrapping.
            m_presentParams.nMultisampleQuality = nQualityLevels ? nQualityLevels - 1 : 0;
            // Drops the lockable flag that ChoosePresentParams had set, since a multisampled back
            // buffer cannot be locked.
            m_presentParams.nFlags = GFXPRESENTFLAG_DISCARD_DEPTHSTENCIL;
            break;
        }
    }
    // The device was made before the multisample choice; it takes the final parameters now.
    m_pDevice->Reset(m_presentParams);
    m_caps = m_pDevice->GetCaps();
    return true;
}

// Turns down a device that lacks a required feature, reporting the first one missing, and records
// the optional features in the engine settings. It needs m_caps, which CreateDevice fills.
bool c_D3DINTERFACE::CheckDeviceCaps()
{
    if (!m_pDevice->CheckTextureFormat(0, GFXFMT_DXT1)) {
        REPORT_ERROR("WARNING::Texture compression not supported !");
        return false;
    }
    EngineSettings().m_bHardwareDepthTexture = m_pDevice->CheckTextureFormat(GFXUSAGE_DEPTHSTENCIL, GFXFMT_D16) ? 1 : 0;
    const struct {
        bool bOk;
        const char* szMessage;
    } arrChecks[] = {
        {m_caps.nNumSimultaneousRTs >= 1, "Rendertargets not supported !"},
        {m_caps.nMaxSimultaneousTextures >= 8, "Need at least 8 texture stages !"},
        {m_caps.nMaxTextureWidth >= 512, "Need at least 512x512 textures support !"},
        {m_caps.fMaxPointSize > 1.0f, "Point sprites size not supported !"},
        {m_caps.nVertexShaderVersion >= 0x200, "Need vertex shaders 2.0 support !"},
        {m_caps.nPixelShaderVersion >= 0x200, "Need pixel shaders 2.0 support !"},
    };
    // Shader versions carry the major number in the high byte and the minor in the low one, so
    // 0x200 is 2.0 and 0x201 is 2.1, and a plain comparison orders them.
    for (const auto& check : arrChecks) {
        if (!check.bOk) {
            REPORT_ERROR("%s", check.szMessage);
            return false;
        }
    }
    EngineSettings().m_bInstancing = m_caps.nVertexShaderVersion >= 0x300 ? 1 : 0;
    EngineSettings().m_bExtendedPixelProfile = m_caps.nPixelShaderVersion >= 0x201 ? 1 : 0;
    // HDR needs a blendable half-float target; a device with a 10-bit target and no depth textures takes
    // that one instead.
    std::copy(EngineSettings().m_arrHdrToneValues, EngineSettings().m_arrHdrToneValues + 5,
              EngineSettings().m_arrToneValues);
    EngineSettings().m_bHdr = 1;
    EngineSettings().m_nHdrFormat = GFXFMT_A16B16G16R16F;
    // Three outcomes follow. Without depth textures but with a 10-bit target, the 10-bit format
    // wins even if half-float is available, and HDR is off. Otherwise a device with half-float
    // targets keeps HDR on. A device with neither gets A8R8G8B8 with HDR off. Both fallbacks apply
    // the standard-range settings after the tone values were copied above.
    if (!EngineSettings().m_bHardwareDepthTexture &&
        m_pDevice->CheckTextureFormat(GFXUSAGE_RENDERTARGET, GFXFMT_A2R10G10B10)) {
        EngineSettings().m_nHdrFormat = GFXFMT_A2R10G10B10;
        EngineSettings().m_bHdr = 0;
        ApplyStandardRangeSettings();
    } else if (!m_pDevice->CheckTextureFormat(GFXUSAGE_RENDERTARGET, GFXFMT_A16B16G16R16F)) {
        EngineSettings().m_nHdrFormat = GFXFMT_A8R8G8B8;
        EngineSettings().m_bHdr = 0;
        ApplyStandardRangeSettings();
    }
    return true;
}

// Second stage of start-up, to be called after a successful Create and once the module hooks are
// set, since it runs their init hooks.
void c_D3DINTERFACE::InitEngine()
{
    c_D3DINTERFACE* pSelf = s_pInterface;
    REQUIRE_INTERFACE();
    // Whether a locked sub-rectangle comes back at its own corner.
    CGfxTexture* pProbe = nullptr;
    s_bSubRectLock = 1;
    if (pSelf->m_pDevice->CreateTexture(32, 32, 1, GFXUSAGE_DYNAMIC, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, &pProbe) ==
        GFX_OK) {
        SGfxLockedRect whole, part;
        const SGfxRect rect{16, 16, 32, 32};
        if (pProbe->LockRect(0, whole, nullptr, 0) == GFX_OK) {
            pProbe->UnlockRect(0);
            if (pProbe->LockRect(0, part, &rect, 0) == GFX_OK) {
                pProbe->UnlockRect(0);
                // The part starts at column 16, row 16 of a 32 x 32 texture with 4-byte texels, so
                // a layer that honours the rectangle returns an address 16 rows and 64 bytes past
                // the first. Equal addresses mean the rectangle was ignored.
                s_bSubRectLock = whole.pBits != part.pBits ? 1 : 0;
            }
        }
        // The probe went to the device directly, past the state cache, so what the cache remembers
        // is dropped.
        pSelf->InvalidateStateCache(0);
        pProbe->Release();
    }
    for (uint32_t nStage = 0; nStage < GFX_SAMPLERS; ++nStage) {
        pSelf->m_pDevice->SetTextureStageState(nStage, GFXTSS_TEXTURETRANSFORMFLAGS, 0);
        pSelf->m_pDevice->SetTextureStageState(nStage, GFXTSS_TEXCOORDINDEX, nStage);
    }
    // Modules start in this order, particles last, and Destroy runs the same seven in exact
    // reverse. A module added here needs its mirrored place there.
    for (EDeviceModule eModule : {MODULE_SHADER_MANAGER, MODULE_FONTS, MODULE_USER_INTERFACE, MODULE_RENDERER,
                                  MODULE_MESH_MANAGER, MODULE_WATER})
        RunModule(eModule, &SDeviceModuleHooks::pfnInit);
    RunModule(MODULE_PARTICLES, &SDeviceModuleHooks::pfnInit);
    StartLoadingScreen();
    EngineSettings().m_bTexturesNeedReload = 0;
}

// Does nothing without an interface, so it can be called twice. The global pointer stays valid
// until the end because the destroy hooks and texture releases may still reach the device through
// it.
void c_D3DINTERFACE::Destroy()
{
    c_D3DINTERFACE* pSelf = s_pInterface;
    if (!pSelf)
        return;
    // The loading screen can draw from its own thread, so it is stopped before the modules and the
    // device go.
    StopLoadingScreen();
    for (EDeviceModule eModule : {MODULE_PARTICLES, MODULE_WATER, MODULE_MESH_MANAGER, MODULE_RENDERER,
                                  MODULE_USER_INTERFACE, MODULE_FONTS, MODULE_SHADER_MANAGER})
        RunModule(eModule, &SDeviceModuleHooks::pfnDestroy);
    // Textures, cube maps, shader caches and effects belong to the device and must be released
    // before it is deleted. The block is skipped when Create failed before a device existed.
    if (pSelf->m_pDevice) {
        pSelf->ReleaseUnusedTextures(1);
        pSelf->ReleaseAllCubeMaps();
        pSelf->ReleaseAllTextures();
        pSelf->ReleaseShaderCaches();
        RunModule(MODULE_EFFECTS, &SDeviceModuleHooks::pfnDestroy);
        delete pSelf->m_pDevice;
        pSelf->m_pDevice = nullptr;
    }
    ThreadFree(pSelf->m_pScratch);
    ThreadFree(pSelf->m_pScratch2);
    delete pSelf;
    s_pInterface = nullptr;
    // The rows were set for this interface: the next one must not update or free, through its own
    // device, the modules of this one.
    std::fill(std::begin(s_arrModules), std::end(s_arrModules), SDeviceModuleHooks());
}

// ---- frame ----

void c_D3DINTERFACE::BeginFrame(int bClear)
{
    // Frame calls are no-ops while the device is lost; BeginFrame then leaves m_bInFrame and the
    // statistics untouched.
    if (m_bDeviceLost)
        return;
    // The finished frame's totals are kept aside before counting restarts, so readers get whole
    // figures instead of a half-drawn frame's.
    m_nLastFramePrimitives = m_nFramePrimitives;
    m_nLastFrameDrawCalls = m_nFrameDrawCalls;
    m_nFramePrimitives = m_nFrameDrawCalls = 0;
    if (bClear)
        m_pDevice->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0, 1.0f, 0);
    BeginScene();
    m_bInFrame = 1;
}

void c_D3DINTERFACE::EndFrame()
{
    if (m_bDeviceLost)
        return;
    // The overlay is drawn on top of the frame and must come before EndScene, while drawing is
    // still allowed.
    if (HasUserInterface())
        DrawUserInterfaceOverlay();
    EndScene();
    m_bInFrame = 0;
    InvalidateStateCache(0);
}

void c_D3DINTERFACE::PresentFrame()
{
    if (m_bDeviceLost)
        return;
    const GfxResult nResult = Present();
    if (nResult == GFXERR_DRIVERINTERNALERROR)
        REPORT_ERROR("Graphics driver internal error !");
    else if (nResult == GFXERR_DEVICELOST)
        m_bDeviceLost = 1;
    ++m_nFpsFrames;
    const uint32_t nNow = GetHostClock().ReadTickCount();
    // Unsigned subtraction stays right when the tick counter wraps. The rate is the number of
    // frames counted until more than 1000 ms have passed, so it is refreshed about once a second.
    if (nNow - m_nFpsStart > 1000) {
        m_nFps = m_nFpsFrames;
        m_nFpsFrames = 0;
        m_nFpsStart = nNow;
    }
    SaveScreenshot();
    // Unused textures are swept on every 65th present: the counter must reach 65 to exceed 64 and
    // then restarts at 0.
    if (++m_nPresentCount > 64) {
        ReleaseUnusedTextures(0);
        m_nPresentCount = 0;
    }
}

// Lets go of what cannot survive a device reset. FrameUpdate calls it once per loss, guarded by
// m_bDeviceReleased, however many reset attempts follow.
void c_D3DINTERFACE::ReleaseDeviceModules()
{
    // Textures still bound to a sampler would stay referenced, so all stages are unbound before
    // anything is released.
    for (uint32_t nStage = 0; nStage < GFX_SAMPLERS; ++nStage)
        SetTexture(nStage, nullptr);
    for (EDeviceModule eModule : {MODULE_RENDERER, MODULE_FONTS, MODULE_SHADER_MANAGER, MODULE_LEVEL_MANAGER,
                                  MODULE_MESH_MANAGER, MODULE_WATER, MODULE_TERRAINS, MODULE_ENTITIES})
        RunModule(eModule, &SDeviceModuleHooks::pfnOnLostDevice);
    for (c_D3DTEXTURE* pTexture : m_arrTextures)
        pTexture->OnLostDevice();
    for (c_D3DCUBEMAP* pCube : m_arrCubeMaps)
        pCube->OnLostDevice();
    RunModule(MODULE_PARTICLES, &SDeviceModuleHooks::pfnOnLostDevice);
    if (m_pfnOnLostDevice)
        m_pfnOnLostDevice();
    ShaderCachesOnLostDevice();
    RunModule(MODULE_EFFECTS, &SDeviceModuleHooks::pfnOnLostDevice);
}

// 1 when the device was reset and every module restored.
int c_D3DINTERFACE::ResetDeviceModules()
{
    // While the device is still lost it cannot be reset; only GFXERR_DEVICENOTRESET says that a
    // reset may be tried. The 10 ms pause keeps the per-frame retries from spinning the processor.
    const GfxResult nLevel = TestCooperativeLevel();
    SleepMs(10);
    if (nLevel != GFXERR_DEVICENOTRESET)
        return 0;
    const GfxResult nReset = Reset(m_presentParams);
    if (nReset != GFX_OK) {
        // Only a successful reset restores the modules; anything else is tried again next frame.
        if (nReset != GFXERR_DEVICELOST)
            REPORT_ERROR(nullptr);
        return 0;
    }
    // A reset returns the device to its defaults, shader constants included, so the cache is
    // emptied with its constants before anything restores itself through it.
    InvalidateStateCache(1);
    ShaderCachesOnResetDevice();
    // Shader caches, textures and cube maps come back before the modules, whose restore hooks may
    // use them.
    for (c_D3DTEXTURE* pTexture : m_arrTextures)
        pTexture->OnResetDevice();
    for (c_D3DCUBEMAP* pCube : m_arrCubeMaps)
        pCube->OnResetDevice();
    for (EDeviceModule eModule : {MODULE_RENDERER, MODULE_FONTS, MODULE_SHADER_MANAGER, MODULE_LEVEL_MANAGER,
                                  MODULE_MESH_MANAGER, MODULE_WATER, MODULE_TERRAINS, MODULE_ENTITIES,
                                  MODULE_PARTICLES})
        RunModule(eModule, &SDeviceModuleHooks::pfnOnResetDevice);
    if (m_pfnOnResetDevice)
        m_pfnOnResetDevice();
    RunModule(MODULE_EFFECTS, &SDeviceModuleHooks::pfnOnResetDevice);
    // Both flags are cleared only here, after everything is restored: drawing resumes, and the
    // next loss will release the modules again.
    m_bDeviceLost = 0;
    m_bDeviceReleased = 0;
    return 1;
}

// Per-frame work outside drawing; 0 means the device is lost and not yet back, so the frame should
// not be drawn. Time runs at 30 ticks a second: tick 45 gives 45 * 1000 / 30 = 1500 ms. A negative
// tick selects the host clock instead.
int c_D3DINTERFACE::FrameUpdate(int nTick)
{
    // 64-bit: a 32-bit product overflows after about 20 hours of ticks.
    m_nTimeMs = nTick >= 0 ? int32_t(int64_t(nTick) * 1000 / 30) : int32_t(GetHostClock().ReadTickCount());
    SetEngineMessageTime(uint32_t(m_nTimeMs));
    UpdateEngineSettings();
    {
        // Held while the list is walked, so that a thread that takes the same lock cannot change
        // it meanwhile.
        Lock();
        for (c_D3DTEXTURE* pTexture : m_arrTextures)
            pTexture->FrameUpdate();
        Unlock();
    }
    for (EDeviceModule eModule : {MODULE_USER_INTERFACE, MODULE_WATER, MODULE_LEVEL_MANAGER, MODULE_MESH_MANAGER,
                                  MODULE_RENDERER})
        RunModule(eModule, &SDeviceModuleHooks::pfnFrameUpdate);

    if (TestCooperativeLevel() == GFXERR_DEVICELOST)
        m_bDeviceLost = 1;
    if (m_bDeviceLost) {
        if (!m_bDeviceReleased) {
            m_bDeviceReleased = 1;
            ReleaseDeviceModules();
        }
        if (!ResetDeviceModules())
            return 0;
    }

    // Effects are reloaded when either lighting switch differs from its remembered value or the
    // anisotropy is not 1. All three are brought in line first, so the reload happens once per
    // change and not on every frame.
    if (EngineSettings().m_bDynamicShadows != EngineSettings().m_bRememberedDynamicShadows ||
        EngineSettings().m_bDynamicLights != EngineSettings().m_bRememberedDynamicLights ||
        EngineSettings().m_nMaxAnisotropy != 1) {
        EngineSettings().m_bRememberedDynamicShadows = EngineSettings().m_bDynamicShadows;
        EngineSettings().m_bRememberedDynamicLights = EngineSettings().m_bDynamicLights;
        EngineSettings().m_nMaxAnisotropy = 1;
        RunModule(MODULE_LEVEL_MANAGER, &SDeviceModuleHooks::pfnReloadEffects);
    }
    EngineSettings().m_bDynamicShadowsActive = EngineSettings().m_bDynamicShadows != 0;
    if (EngineSettings().m_bTexturesNeedReload) {
        // Cleared before the reload, so a request raised during it is kept for the next frame.
        EngineSettings().m_bTexturesNeedReload = 0;
        ReloadTextures();
    }
    return 1;
}

// ---- locks, scratch buffers, statistics, cache ----

void c_D3DINTERFACE::Lock()
{
    EnterCriticalSectionSpin(m_csInterface);
}

void c_D3DINTERFACE::Unlock()
{
    m_csInterface.Leave();
}

// Hands out the shared block if it is free and large enough, otherwise heap memory, so nested or
// simultaneous users each get their own buffer. The block comes back with its old contents. A size
// of 0 or less still yields a valid buffer, as the heap request is raised to 1 byte.
void* c_D3DINTERFACE::AllocScratch(std::atomic<int>& bBusy, void* pScratch, int nSize)
{
    // A missing scratch buffer (its allocation failed) never hands out null: the heap stands in.
    if (nSize > SCRATCH_BUFFER_SIZE || !pScratch)
        return MemAlloc(nSize > 0 ? nSize : 1, __LINE__, __FILE__);
    CCriticalSectionLock lock(m_csScratch);
    int nExpected = 0;
    // The flag goes from 0 to 1 in one atomic step, so only one caller can win the block;
    // FreeScratch sets it back without taking the lock.
    if (!bBusy.compare_exchange_strong(nExpected, 1))
        return MemAlloc(nSize > 0 ? nSize : 1, __LINE__, __FILE__);
    return pScratch;
}

// The address tells where a buffer came from: the shared block is only marked free, anything else
// returns to the heap, and null is ignored. A buffer must therefore go back through the free
// function that matches its allocator, or the other scratch block would be handed to ThreadFree.
void c_D3DINTERFACE::FreeScratch(std::atomic<int>& bBusy, void* pScratch, void* pBuffer)
{
    if (pBuffer && pBuffer == pScratch)
        bBusy.exchange(0);
    else if (pBuffer)
        ThreadFree(pBuffer);
}

void* c_D3DINTERFACE::AllocScratchBuffer(int nSize)
{
    return AllocScratch(m_bScratchBusy, m_pScratch, nSize);
}

void c_D3DINTERFACE::FreeScratchBuffer(void* pBuffer)
{
    FreeScratch(m_bScratchBusy, m_pScratch, pBuffer);
}

void* c_D3DINTERFACE::AllocScratchBuffer2(int nSize)
{
    return AllocScratch(m_bScratch2Busy, m_pScratch2, nSize);
}

void c_D3DINTERFACE::FreeScratchBuffer2(void* pBuffer)
{
    FreeScratch(m_bScratch2Busy, m_pScratch2, pBuffer);
}

// Counts one draw call per invocation, whatever the number of primitives.
void c_D3DINTERFACE::AddDrawStats(uint32_t nPrimitives)
{
    m_nFramePrimitives += nPrimitives;
    ++m_nFrameDrawCalls;
}

void c_D3DINTERFACE::InvalidateStateCache(int bWithConstants)
{
    m_cache.Invalidate(bWithConstants != 0);
}

// ---- occlusion query ----

void c_D3DQUERY::Create()
{
    // Starting values that hold even when there is no device; the query then stays null and
    // GetData answers 0.
    m_pQuery = nullptr;
    m_bIssued = 0;
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && pInterface->GetDevice())
        pInterface->GetDevice()->CreateQuery(&m_pQuery);
}

void c_D3DQUERY::Issue(bool bEnd)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (m_pQuery && pInterface && pInterface->GetDevice())
        pInterface->GetDevice()->IssueQuery(m_pQuery, bEnd);
    m_bIssued = 1;
}

// Does not wait: the returned status tells whether the result is ready. With no query, no Issue
// before it or no device, it stores 0 and returns 0, so pDestination must not be null.
GfxResult c_D3DQUERY::GetData(uint32_t* pDestination)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!m_pQuery || !m_bIssued || !pInterface || !pInterface->GetDevice()) {
        *pDestination = 0;
        return 0;
    }
    return pInterface->GetDevice()->GetQueryData(m_pQuery, *pDestination);
}

// Blocks the calling thread while polling. The first poll is immediate and up to 19 more follow,
// each after 10 ms, so it gives up after roughly 190 ms and returns the last status; callers must
// check it before using the value.
GfxResult c_D3DQUERY::WaitForData(uint32_t* pDestination)
{
    constexpr int POLL_LIMIT = 20;
    constexpr int POLL_MS = 10;
    GfxResult nStatus = GetData(pDestination);
    for (int nTry = 1; nStatus != GFX_OK && nTry < POLL_LIMIT; ++nTry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
        nStatus = GetData(pDestination);
    }
    return nStatus;
}

// The query belongs to the device, so it should be released while that device still exists.
c_D3DQUERY::~c_D3DQUERY()
{
    if (m_pQuery)
        m_pQuery->Release();
}
