#pragma once
// A playing instance, WAVESound: one cue being played for one purpose. It holds the engine's cue made
// from a cue reference, follows its emitter object, fades with distance, keeps looping or ends, and is
// removed from the playing list once its cue is gone. Instances come from a pool of blocks of 256 and
// live in one global playing list that XACT::Update drives. Main thread only; every call into a cue
// takes the sound lock.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"

#include <cstddef>
#include <cstdint>

class CAudioCue;
class CSArchive;
class CGameSoundObject;
class CWave;

// Play flags.
constexpr uint32_t WAVE_FLAG_END_OUT_OF_REACH = 0x01; // ends when the emitter leaves reach
constexpr uint32_t WAVE_FLAG_WHILE_REQUESTED = 0x08;  // lives while the emitter requests sound
constexpr uint32_t WAVE_FLAG_LINE_SOURCE = 0x20;      // distance to a segment, wide cone
constexpr uint32_t WAVE_FLAG_DIRECTED = 0x40;         // narrow cone
constexpr uint32_t WAVE_FLAG_INTERFACE = 0x80;        // not paused with the game
// Distances used when a play gives maximum 0.
constexpr int WAVE_DEFAULT_MIN_DISTANCE = 512;
constexpr int WAVE_DEFAULT_MAX_DISTANCE = 1600;
// Beyond the maximum distance plus this, a playing instance is stopped.
constexpr int WAVE_STOP_MARGIN = 512;

// The six-word play parameters passed by value to every play operation.
struct SWavePlayParams {
    uint32_t m_nUser = 0;          // kept with the instance (a sound pack)
    uint32_t m_nUserByte = 255;    // kept with the instance (low byte)
    int32_t m_nMinDistance = 0;    // world units
    int32_t m_nMaxDistance = 0;    // world units; 0 selects 512 and 1600
    uint32_t m_nFlags = 0;
    int32_t m_nVolume = 255;       // 0..255, divided by 256
};
static_assert(sizeof(SWavePlayParams) == 24);

class WAVESound : public CSRefBase {
public:
    // Instances come from the pool.
    static void* operator new(size_t nSize);
    static void operator delete(void* pMemory);

    WAVESound() = default;
    // Releases the cue reference and the emitter.
    ~WAVESound() override;

    // 1; 0 when the reference is null.
    int Init(CWave* pWave, CGameSoundObject* pEmitter, bool bExplicitPosition, int x, int y, int z,
             const SWavePlayParams& params, int nSlot);
    // Prepares the cue and joins the playing list; 1 when both happened.
    int Play(bool bLooped);
    // Once per frame; 0 when the instance was stopped.
    int Update();
    // Destroys the cue; 1 when there was a reference and an initialised engine.
    int Stop();
    int Pause();
    int Resume();
    bool IsPlaying() const;
    // True when the instance is over.
    bool IsFinished() const;
    // Sends a volume factor (0..1) when it moved by more than 0.075.
    void SetVolume(float fFactor);
    // Copies the emitter's position and direction while it is in reach.
    void TrackEmitter();
    void ReleaseWave();

    CWave* GetWave() const { return m_pWave.Get(); }
    CGameSoundObject* GetEmitter() const { return m_pEmitter; }
    const SWavePlayParams& GetParams() const { return m_params; }
    int GetCategorySlot() const { return m_nSlot; }
    bool IsPositional() const { return m_bPositional; }
    bool HasExplicitPosition() const { return m_bExplicitPosition; }
    bool IsLooped() const { return m_bLooped; }
    bool IsPaused() const { return m_bPaused; }
    bool HasCue() const { return m_pCue != nullptr; }
    CAudioCue* GetCue() const { return m_pCue; }
    void GetPosition(int& x, int& y, int& z) const;
    void SetPosition(int x, int y, int z);
    // Changes the volume of the play parameters (0..255); the next update sends it.
    void SetPlayVolume(int nVolume) { m_params.m_nVolume = nVolume; }
    const float* GetFloatPosition() const { return m_afPosition; }
    const float* GetFront() const { return m_afFront; }
    int GetSourceChannels() const { return m_nSourceChannels; }
    float GetLastVolumeFactor() const { return m_fLastVolumeFactor; }

private:
    // Distance to the listener, with the line-source rule.
    int DistanceToListener() const;
    void DestroyCue();

    int m_x = 0, m_y = 0, m_z = 0;
    uint8_t m_nDirection = 0;
    bool m_bExplicitPosition = false;
    CGameSoundObject* m_pEmitter = nullptr;
    SWavePlayParams m_params;
    float m_fCueLength = 0.0f;
    int m_nFrameCounter = 0;
    bool m_bWaiting = false;
    CRef<CWave> m_pWave;
    int m_nStartOffsetMs = 0;
    bool m_bLooped = false;
    bool m_bPaused = false;
    bool m_bPositional = false;
    float m_afPosition[3] = {0, 0, 0};
    float m_afFront[3] = {0, 0, 0};
    int m_nSlot = 0;
    CAudioCue* m_pCue = nullptr;
    float m_fLastVolumeFactor = 1.0f;
    int m_nSourceChannels = 2;
    uint16_t m_nVolumeVariable = 0xFFFF;
};

// An initialised instance (count 1, the caller's), or null.
WAVESound* CreateSoundInstance(CWave* pWave, CGameSoundObject* pEmitter, int x, int y, int z, const SWavePlayParams& params,
                               int nSlot);
// The playing instances in start order.
CSArray<CRef<WAVESound>>& GetPlayingList();

namespace XACT {
// Updates every instance, then drops those without a cue (XACT::Update).
void UpdateInstances();
// Stops every instance and empties the list.
void ClearPlayingList();
// The save record: the count, then each instance's emitter (0 for none).
void SaveState(CSArchive& archive);
// Reads the record and restores nothing.
void LoadState(CSArchive& archive);
// Blocks the pool holds (tests).
int GetSoundPoolBlockCount();
} // namespace XACT
