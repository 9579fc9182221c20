#pragma once
// The sound engine the game's sound Parts drive: global settings (categories with volumes, global
// variables), up to four wave banks, one sound bank of cues, cues prepared from it, played, paused
// and placed in 3D, and notifications of cue play, cue stop and wave-bank preparation. Playback and
// positioning go through OpenAL Soft; waves are decoded while they play (PCM and Ogg Vorbis), read
// from their bank file through an IDataSource.
//
// Output: the default device, or the "null" output, an OpenAL loopback device whose mix DoWork
// renders and drops, paced by the engine's clock, so the same logic runs without an audio device
// (CI) and a test with a fake clock sees cues end exactly when their waves do. When no device opens,
// Init falls back to the null output (HasNoDevice says so). The global variables named as the reverb
// variables (ReverbVariables.h) drive the output's reverb, applied by the next DoWork.
//
// Threads: not locked; the caller holds its sound lock around every call (the game's pump thread
// calls DoWork, which delivers the notifications). One engine exists at a time.
#include "platform/audio/AudioReverb.h"
#include "platform/audio/SoundBankFile.h"
#include "platform/io/DataSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint16_t AUDIO_INDEX_NONE = 0xFFFF;
constexpr int AUDIO_WAVE_BANK_SLOTS = 4;
// Cue state bits; a paused cue is playing and paused.
constexpr uint32_t AUDIO_CUE_PREPARED = 0x04;
constexpr uint32_t AUDIO_CUE_PLAYING = 0x08;
constexpr uint32_t AUDIO_CUE_PAUSED = 0x10;
constexpr uint32_t AUDIO_CUE_STOPPED = 0x20;
// Notification types.
constexpr int AUDIO_NOTIFY_CUE_PLAY = 2;
constexpr int AUDIO_NOTIFY_CUE_STOP = 3;
constexpr int AUDIO_NOTIFY_WAVE_BANK_PREPARED = 17;
// Cue variables every cue has, by index.
constexpr uint16_t AUDIO_CUE_VOLUME_FACTOR = 0; // "CueVolumeFactor", percent (0..100, start 100)
constexpr uint16_t AUDIO_CUE_DISTANCE = 1;      // "Distance"
constexpr uint16_t AUDIO_CUE_DOPPLER = 2;       // "DopplerPitchScalar"
constexpr uint16_t AUDIO_CUE_ORIENTATION = 3;   // "OrientationAngle", degrees

class CAudioEngine;
class CAudioVoice;

// Milliseconds of a monotonic clock.
using AudioClockFn = uint32_t (*)();
// A notification: its type, the cue (play and stop) or the wave-bank slot (prepared, else -1).
using AudioNotifyFn = void (*)(void* pContext, int nType, class CAudioCue* pCue, int nWaveBank);

struct SAudioEngineSettings {
    // Null or empty: the default device (the null output when none opens); "null": the null output.
    const char* szDevice = nullptr;
    // Null: the host's monotonic clock.
    AudioClockFn pfnClock = nullptr;
};

// Where a cue sounds: at the listener, or at a point (world units) with an optional cone.
struct SAudioPlacement {
    bool bAtListener = true;
    float afPosition[3] = {0, 0, 0};
    bool bCone = false;
    float afFront[3] = {0, 1, 0};
    float fInnerAngle = 0.0f; // radians
    float fOuterAngle = 0.0f; // radians
};

// One prepared cue. Made by CAudioEngine::PrepareCue, ended by CAudioEngine::DestroyCue.
class CAudioCue {
public:
    uint32_t GetState() const { return m_nState; }
    uint16_t GetCueIndex() const { return m_nCueIndex; }
    // Channels of the variation picked.
    int GetChannelCount() const;
    // Starts a prepared cue; false when it is not prepared.
    bool Play();
    // Pauses (true) or resumes (false) a playing cue.
    bool Pause(bool bPause);
    // The index of a cue variable by name; AUDIO_INDEX_NONE when unknown.
    static uint16_t GetVariableIndex(const char* szName);
    bool SetVariable(uint16_t nIndex, float fValue);
    float GetVariable(uint16_t nIndex) const;
    void SetPlacement(const SAudioPlacement& placement);
    const SAudioPlacement& GetPlacement() const { return m_placement; }
    // Gain sent to the output: category volume × cue volume × volume factor / 100.
    float GetGain() const;

private:
    friend class CAudioEngine;
    CAudioCue(CAudioEngine& engine, uint16_t nCueIndex);
    ~CAudioCue();
    void ApplyGain();

    CAudioEngine& m_engine;
    uint16_t m_nCueIndex;
    uint32_t m_nState = 0;
    float m_afVariables[4] = {100.0f, 0.0f, 1.0f, 0.0f};
    SAudioPlacement m_placement;
    std::unique_ptr<CAudioVoice> m_pVoice;
};

class CAudioEngine {
public:
    CAudioEngine();
    ~CAudioEngine();
    CAudioEngine(const CAudioEngine&) = delete;
    CAudioEngine& operator=(const CAudioEngine&) = delete;

    // Opens the output; false (reported) when not even the null output opens.
    bool Init(const SAudioEngineSettings& settings);
    // Destroys every cue and bank and closes the output.
    void Shutdown();
    bool IsInitialized() const { return m_pDevice != nullptr; }
    bool IsNullOutput() const { return m_bLoopback; }
    // The null output plays because no audio device opened (not because it was asked for).
    bool HasNoDevice() const { return m_bNoDevice; }
    // Channels of the final mix.
    int GetMixChannels() const { return 2; }
    void SetNotificationHandler(AudioNotifyFn pfnNotify, void* pContext);

    // Categories and global variables from a global-settings file; false (reported) when damaged.
    bool LoadGlobalSettings(IDataSource& source, const char* szWhat);
    // Takes a wave-bank file into a slot (0..3); its prepared notification comes with the next DoWork.
    // False (reported) when the file is damaged.
    bool CreateWaveBank(int nSlot, std::unique_ptr<IDataSource> pSource, const char* szWhat);
    bool HasWaveBank(int nSlot) const;
    // The cues of a sound-bank file; false (reported) when damaged.
    bool CreateSoundBank(IDataSource& source, const char* szWhat);

    uint16_t GetCueIndex(const char* szName) const;
    int GetCueCount() const { return int(m_tables.arrCues.size()); }
    const SSoundBankCue* GetCueInfo(uint16_t nCueIndex) const;
    // Seconds of the cue's longest variation; 0 when unknown.
    float GetCueLength(uint16_t nCueIndex) const;

    uint16_t GetCategory(const char* szName) const;
    bool SetCategoryVolume(uint16_t nCategory, float fVolume);
    float GetCategoryVolume(uint16_t nCategory) const;

    uint16_t GetGlobalVariableIndex(const char* szName) const;
    bool SetGlobalVariable(uint16_t nIndex, float fValue);
    float GetGlobalVariable(uint16_t nIndex) const;

    // Prepares a cue to play from nOffsetMs; null (reported) when its wave bank is missing or its
    // wave does not decode, or the output has no voice left.
    CAudioCue* PrepareCue(uint16_t nCueIndex, int nOffsetMs);
    void DestroyCue(CAudioCue* pCue);
    int GetCueInstanceCount() const { return int(m_arrCues.size()); }

    // The reverb OpenAL holds (read back from the output); false when the output has no reverb.
    bool GetAppliedReverb(SAudioReverbParameters& parametersOut) const;

    // Listener at a point (world units) with front and top vectors.
    void SetListener(const float afPosition[3], const float afFront[3], const float afTop[3]);
    // Feeds the playing waves, advances the null output by the time since the last call, notices
    // cues that ended and delivers the notifications.
    void DoWork();

private:
    friend class CAudioCue;
    friend class CAudioVoice;
    struct SNotification {
        int nType;
        CAudioCue* pCue;
        int nWaveBank;
    };
    struct SWaveBank {
        std::unique_ptr<IDataSource> pSource;
        SSoundBankTables tables;
        std::string strName;
    };

    bool OpenOutput(const char* szDevice);
    bool AdoptOutput(void* pDevice, void* pContext, bool bLoopback);
    void ApplyReverb();
    void RenderNullOutput();
    void ServiceCues();
    void Notify(int nType, CAudioCue* pCue, int nWaveBank);
    const SSoundBankVariation* PickVariation(const SSoundBankCue& cue);

    void* m_pDevice = nullptr;
    void* m_pContext = nullptr;
    bool m_bLoopback = false;
    bool m_bNoDevice = false;
    AudioClockFn m_pfnClock = nullptr;
    uint32_t m_nLastRenderTime = 0;
    std::vector<int16_t> m_arrRenderScratch;
    AudioNotifyFn m_pfnNotify = nullptr;
    void* m_pNotifyContext = nullptr;
    std::vector<SNotification> m_arrNotifications;

    SSoundBankTables m_settings;
    std::vector<float> m_arrCategoryVolumes;
    std::vector<float> m_arrVariables;
    // Per global variable its reverb row, -1 for other variables; the rows' values; a change to apply.
    std::vector<int> m_arrReverbRows;
    float m_afReverb[REVERB_VARIABLE_COUNT] = {};
    bool m_bReverbChanged = false;
    CAudioReverb m_reverb;
    SWaveBank m_aWaveBanks[AUDIO_WAVE_BANK_SLOTS];
    SSoundBankTables m_tables;
    std::vector<CAudioCue*> m_arrCues;
    uint32_t m_nRandom = 1;
};
