/*
 * Runs the two water simulations on worker threads and moves their texels into textures on the
 * main thread. A request sets a countdown; while it is above zero, each thread's round enters a
 * step through EnterStep, simulates, and clears its busy word, and UploadWaterTextures copies
 * whatever has become ready. The simulations' plain fields, the ready flags included, are guarded
 * only by the busy and copying words, so they may be touched only between those stores once the
 * threads run.
 */
#include "3dengineex/WaterWaves/WaterWaves.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/WaterWaves/RainRipples.h"
#include "3dengineex/WaterWaves/WaterFFT.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxResources.h"
#include "platform/thread/WorkerThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr int32_t REQUEST_FRAMES = 10;
constexpr int THREAD_SLEEP_MS = 50;
constexpr int UPLOAD_POLL_MS = 10;
// Wave time starts again every 108 seconds, which keeps the float phase small enough to stay
// precise.
constexpr uint32_t WAVE_TIME_PERIOD_MS = 108000;

std::unique_ptr<SWaterTextures> s_pSystem;

// The wind the wave spectrum was last built for (speed -1: never).
struct SWaveWind {
    float afDirection[2] = {0, 0};
    // Real speeds are at least 2, so -1 never matches and the first round with a level builds the
    // spectrum.
    float fSpeed = -1.0f;
};
SWaveWind s_waveWind;

uint32_t EngineNow()
{
    return uint32_t(GetEngineTimeMs());
}

// Marks the thread busy unless the copy runs; false (and not busy) when it must back off.
bool EnterStep(SWaterHandOff& handOff)
{
    if (handOff.nRequest.load() == 0)
        return false;
    // The store must come before the look at nCopying, the mirror image of UploadKind. With both
    // sides storing first in sequentially consistent order, at least one sees the other; the
    // reverse order would let a step and a copy start together. After a true return the caller has
    // to clear nBusy, or the upload waits for ever.
    handOff.nBusy.store(1);
    if (handOff.nCopying.load() != 0) {
        handOff.nBusy.store(0);
        return false;
    }
    return true;
}

void RunThread(CWorkerThread& worker, bool (*pfnRound)(SWaterTextures&), SWaterTextures* pSystem)
{
    while (!worker.IsStopRequested()) {
        pfnRound(*pSystem);
        // The pause follows every round, whether it stepped or not, so an idle thread costs one
        // check per 50 ms.
        worker.WaitAlertable(THREAD_SLEEP_MS);
    }
}

std::unique_ptr<CWorkerThread> StartThread(bool (*pfnRound)(SWaterTextures&), SWaterTextures* pSystem,
                                           const char* szName)
{
    auto pThread = std::make_unique<CWorkerThread>();
    // The thread keeps the raw system pointer, so the system must outlive it; DestroyWaterSystem
    // stops the threads before it frees anything.
    if (!pThread->Start([pfnRound, pSystem](CWorkerThread& worker) { RunThread(worker, pfnRound, pSystem); })) {
        REPORT_ERROR("Cannot start the %s thread !", szName);
        return nullptr;
    }
    return pThread;
}

c_D3DTEXTURE* CreateMap(c_D3DINTERFACE& owner, int nSize, uint32_t nFormat)
{
    return owner.CreateRenderTarget(nSize, nSize, nFormat, 0, 1);
}

// Copies rows of 16-bit texels into level 0 of a texture; a failed lock skips the copy.
void CopyInto(c_D3DTEXTURE* pTexture, const uint16_t* pTexels, int nSize)
{
    if (!pTexture || !pTexture->m_pTexture)
        return;
    // The discard lock gives up the old contents, which is fine as every row is rewritten.
    SGfxLockedRect locked;
    if (pTexture->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_DISCARD) != GFX_OK || !locked.pBits)
        return;
    // Goes row by row because the texture's pitch may be larger than the row's own bytes, 256 for
    // a 128-texel row.
    for (int y = 0; y < nSize; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.nPitch), pTexels + size_t(y) * nSize,
                    size_t(nSize) * 2);
    pTexture->m_pTexture->UnlockRect(0);
}

// One kind's upload: when asked for, waits out a running step, copies a finished one, and counts the
// request down.
template <typename TSimulation>
void UploadKind(SWaterTextures& system, SWaterHandOff& handOff, TSimulation& simulation, c_D3DTEXTURE* pNormal,
                c_D3DTEXTURE* pBump, const uint16_t* pNormalTexels, const uint16_t* pBumpTexels, int nSize)
{
    if (handOff.nRequest.load() == 0)
        return;
    if (!system.WaterUpdatesDisabled && pNormal) {
        handOff.nCopying.store(1);
        // Waits for at most the step in progress: with nCopying set, a new round backs off.
        while (handOff.nBusy.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(UPLOAD_POLL_MS));
        // Read only after the wait, since the thread writes the flag and the texels during its
        // step. No finished step means the texture keeps its last picture.
        if (simulation.m_bReady) {
            if (c_D3DINTERFACE* pInterface = GetD3DInterface())
                pInterface->InvalidateStateCache(0);
            CopyInto(pNormal, pNormalTexels, nSize);
            CopyInto(pBump, pBumpTexels, nSize);
            // Cleared even when a lock failed; that picture is dropped and the next finished step
            // brings another.
            simulation.m_bReady = 0;
        }
        handOff.nCopying.store(0);
    }
    // Counts down whether or not a step was copied, so a thread goes idle after ten uploads
    // without a new request.
    handOff.nRequest.fetch_sub(1);
}

// The member pointers pick the simulation and its normal map, so both public request functions
// share the same checks.
void Request(SWaterHandOff SWaterTextures::*pHandOff, c_D3DTEXTURE* SWaterTextures::*pTexture)
{
    SWaterTextures* pSystem = s_pSystem.get();
    if (!pSystem) {
        REPORT_ERROR("There is no water system !");
        return;
    }
    // Stores ten rather than adding it, so repeated requests refresh the countdown and never pile
    // up.
    if (!pSystem->WaterUpdatesDisabled && pSystem->*pTexture)
        (pSystem->*pHandOff).nRequest.store(REQUEST_FRAMES);
}

} // namespace

// Defined here, where the classes behind the unique pointers are complete; the header only
// declares them.
SWaterTextures::SWaterTextures() = default;

SWaterTextures::~SWaterTextures() = default;

SWaterTextures* GetWaterSystem()
{
    return s_pSystem.get();
}

bool RunWaveRound(SWaterTextures& system)
{
    if (!system.pWater || !EnterStep(system.waves))
        return false;
    // Used when there is no level. These values do not rebuild the spectrum, so the waves then run
    // on with the last one.
    float afDirection[2] = {0, 0};
    float fSpeed = 2.0f;
    if (GetLevelManager()) {
        const float a = GetLevelWindDirection();
        afDirection[0] = std::cos(a);
        afDirection[1] = std::sin(a);
        // The floor of 2 keeps the sea moving in calm weather.
        fSpeed = std::max(GetLevelSwayStrength(), 2.0f);
    }
    // For example, 216500 ms leaves 500 ms, so t = 0.5.
    const float t = float(EngineNow() % WAVE_TIME_PERIOD_MS) * 0.001f;
    const bool bSameWind = std::fabs(afDirection[0] - s_waveWind.afDirection[0]) <= 0.0001f &&
                           std::fabs(afDirection[1] - s_waveWind.afDirection[1]) <= 0.0001f &&
                           std::fabs(s_waveWind.fSpeed - fSpeed) <= 0.0001f;
    // A rebuild evaluates the spectrum at all 16384 points, so it is done only when the direction
    // or speed has moved by more than 0.0001.
    if (GetLevelManager() && !bSameWind) {
        system.pWater->InitSpectrum(fSpeed + 0.0001f, afDirection);
        s_waveWind = {{afDirection[0], afDirection[1]}, fSpeed};
    }
    system.pWater->Step(t);
    // Releases the field to the upload. The texels and the ready flag must be complete before this
    // store.
    system.waves.nBusy.store(0);
    system.nWaveSteps.fetch_add(1);
    return true;
}

bool RunRippleRound(SWaterTextures& system)
{
    if (!system.pRipples || !EnterStep(system.ripples))
        return false;
    system.pRipples->Update(EngineNow());
    system.ripples.nBusy.store(0);
    system.nRippleSteps.fetch_add(1);
    return true;
}

void CreateWaterSystem()
{
    // Joins the old threads first, so that nothing else uses s_waveWind when it is reset below.
    DestroyWaterSystem();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    auto pSystem = std::make_unique<SWaterTextures>();
    pSystem->pRipples = std::make_unique<SRainRipples>();
    // Sizes the ripple buffers before a thread or an upload can reach them, and leaves a first
    // picture ready.
    pSystem->pRipples->Init();
    pSystem->pWater = std::make_unique<CWater>();
    s_waveWind = SWaveWind();
    pSystem->WaveNormalMap = CreateMap(*pInterface, WAVE_GRID, GFXFMT_R5G6B5);
    pSystem->WaveBumpMap = CreateMap(*pInterface, WAVE_GRID, GFXFMT_V8U8);
    pSystem->RippleNormalMap = CreateMap(*pInterface, RIPPLE_GRID, GFXFMT_R5G6B5);
    pSystem->RippleBumpMap = CreateMap(*pInterface, RIPPLE_GRID, GFXFMT_V8U8);
    SWaterTextures* p = pSystem.get();
    s_pSystem = std::move(pSystem);
    // Threads start last, when the simulations and textures are in place. A failed start leaves a
    // null pointer, which DestroyWaterSystem skips.
    p->pWaveThread = StartThread(RunWaveRound, p, "water waves");
    p->pRippleThread = StartThread(RunRippleRound, p, "rain ripples");
}

void DestroyWaterSystem()
{
    SWaterTextures* pSystem = s_pSystem.get();
    if (!pSystem)
        return;
    // Both threads must have ended before the release and the reset, as a running round still uses
    // the simulations.
    for (std::unique_ptr<CWorkerThread>* ppThread : {&pSystem->pRippleThread, &pSystem->pWaveThread})
        if (*ppThread)
            (*ppThread)->Stop();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        for (c_D3DTEXTURE* pTexture :
             {pSystem->WaveNormalMap, pSystem->WaveBumpMap, pSystem->RippleNormalMap, pSystem->RippleBumpMap})
            if (pTexture)
                pInterface->ReleaseTexture(pTexture, 1);
    }
    s_pSystem.reset();
}

void UploadWaterTextures()
{
    SWaterTextures* pSystem = s_pSystem.get();
    if (!pSystem) {
        REPORT_ERROR("There is no water system !");
        return;
    }
    // The texel pointers can be taken before the wait in UploadKind, because the vectors keep
    // their size after creation.
    if (pSystem->pWater)
        UploadKind(*pSystem, pSystem->waves, *pSystem->pWater, pSystem->WaveNormalMap, pSystem->WaveBumpMap,
                   pSystem->pWater->GetNormalMap(), pSystem->pWater->GetBumpMap(), WAVE_GRID);
    if (pSystem->pRipples)
        UploadKind(*pSystem, pSystem->ripples, *pSystem->pRipples, pSystem->RippleNormalMap, pSystem->RippleBumpMap,
                   pSystem->pRipples->m_arrNormalMap.data(), pSystem->pRipples->m_arrBumpMap.data(), RIPPLE_GRID);
}

void RequestWaterWavesUpdate()
{
    Request(&SWaterTextures::waves, &SWaterTextures::WaveNormalMap);
}

void RequestRainRipplesUpdate()
{
    Request(&SWaterTextures::ripples, &SWaterTextures::RippleNormalMap);
}

void DisableWaterUpdates()
{
    SWaterTextures* pSystem = s_pSystem.get();
    if (!pSystem) {
        REPORT_ERROR("There is no water system !");
        return;
    }
    // A step already running still finishes; its result stays in memory until an upload after
    // EnableWaterUpdates and a new request.
    pSystem->waves.nRequest.store(0);
    pSystem->ripples.nRequest.store(0);
    pSystem->WaterUpdatesDisabled = 1;
}

void EnableWaterUpdates()
{
    // Does not bring back the cleared requests; the threads stay idle until the next one.
    if (SWaterTextures* pSystem = s_pSystem.get())
        pSystem->WaterUpdatesDisabled = 0;
    else
        REPORT_ERROR("There is no water system !");
}

bool CheckWaterSystem()
{
    if (s_pSystem)
        return true;
    REPORT_ERROR("There is no water system !");
    return false;
}
