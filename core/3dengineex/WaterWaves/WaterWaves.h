#pragma once
// The water system: two animated surface-texture pairs for the water drawing, FFT ocean waves (128 x 128)
// and rain ripples (256 x 256), each a normal map (R5G6B5) and a second map (V8U8). Each simulation runs
// on a worker thread of its own, but only while the water drawing keeps asking for it: a request keeps a
// thread stepping for ten uploads. The main thread copies finished steps into the textures once a frame
// (UploadWaterTextures, from the device's frame update); updates stop while the device is lost.
//
// Threads: the main thread makes, uploads, disables and destroys; the wave and ripple threads step. They
// meet only through the hand-off words (atomics): a thread marks itself busy before a step and backs off
// without stepping when it then finds the copy running; the upload marks itself copying before it looks
// at the busy word and waits while a step runs. So a copy and a step never overlap. Destroying asks both
// threads to stop and joins them before anything is freed.
#include <atomic>
#include <cstdint>
#include <memory>

class c_D3DTEXTURE;
class CWater;
class CWorkerThread;
struct SRainRipples;

// The hand-off words of one simulation.
struct SWaterHandOff {
    // Set to 10 by a request, counted down by every upload: while non-zero the thread keeps stepping.
    std::atomic<int32_t> nRequest{0};
    // The thread: 1 during a step. The upload: 1 while it copies.
    std::atomic<int32_t> nBusy{0};
    std::atomic<int32_t> nCopying{0};
};

struct SWaterTextures {
    c_D3DTEXTURE* WaveNormalMap = nullptr;
    c_D3DTEXTURE* WaveBumpMap = nullptr;
    c_D3DTEXTURE* RippleNormalMap = nullptr;
    c_D3DTEXTURE* RippleBumpMap = nullptr;
    std::unique_ptr<CWater> pWater;
    std::unique_ptr<SRainRipples> pRipples;
    SWaterHandOff waves, ripples;
    // 1 while the device is lost: requests are refused and uploads skip the copy.
    int WaterUpdatesDisabled = 0;
    std::unique_ptr<CWorkerThread> pWaveThread, pRippleThread;
    // Steps the threads finished (statistics and tests).
    std::atomic<int32_t> nWaveSteps{0}, nRippleSteps{0};

    SWaterTextures();
    ~SWaterTextures();
};

// The water system, or null.
SWaterTextures* GetWaterSystem();
// Makes the system (destroying an old one): the simulations, the four dynamic textures and the threads.
// A thread that cannot start is reported; its kind of water then stays still.
void CreateWaterSystem();
// Stops and joins both threads, releases the textures and frees the system.
void DestroyWaterSystem();
// The main thread's copy step, once a frame.
void UploadWaterTextures();
void RequestWaterWavesUpdate();
void RequestRainRipplesUpdate();
// At a device loss: requests cleared and refused until EnableWaterUpdates after the reset.
void DisableWaterUpdates();
void EnableWaterUpdates();
// Reports when there is no water system; true when there is one.
bool CheckWaterSystem();
// One round of a simulation thread: steps when asked and the copy is not running. Returns true when it
// stepped (exposed for tests, which drive the rounds themselves).
bool RunWaveRound(SWaterTextures& system);
bool RunRippleRound(SWaterTextures& system);
