#pragma once
// The sound engine: one global service over the audio layer's engine (platform/audio). It starts the
// engine from the bank files of the sound data folder ("XACT/Win/"), maps the five categories to the
// volume table, fades reverb environments, pumps the engine on a thread of its own and mutes the game
// while its window is in the background. Every operation is a free function of the XACT family; the
// play operations, instances, cue references and the music track (SoundPlay.h, SoundInstance.h,
// CueReference.h, MusicTrack.h) work on the state kept here.
//
// Threads: the main thread starts, updates, plays and shuts down; the pump thread pumps the engine,
// applies the focus rule, fades the music and runs its watchdog; engine notifications arrive on the
// pump thread. The sound lock (re-entrant) guards every call into the engine.
#include <cstdint>

class CAudioEngine;

// Volume slots (0..256).
constexpr int SOUND_SLOT_GLOBAL = 0;
constexpr int SOUND_SLOT_MUSIC = 1;
constexpr int SOUND_SLOT_FX = 2;
constexpr int SOUND_SLOT_UNITTALK = 3;
constexpr int SOUND_SLOT_ENVIRONMENT = 4;
constexpr int SOUND_SLOT_MENU_SCALE = 6;
constexpr int SOUND_SLOT_INTERFACE = 7;
constexpr int SOUND_SLOTS = 8;
constexpr int SOUND_CATEGORIES = 5;
constexpr int SOUND_VOLUME_FULL = 256;
constexpr int SOUND_VOLUME_START = 178;
constexpr uint16_t SOUND_INDEX_NONE = 0xFFFF;
constexpr int SOUND_ENVIRONMENTS = 42;
constexpr int SOUND_REVERB_VARIABLES = 22;
constexpr int SOUND_WAVE_BANKS = 4;
// Cross-fade between two reverb environments, and the pause a forced environment holds at
// environment 0 before its own presets apply.
constexpr int SOUND_ENVIRONMENT_FADE_MS = 1500;
constexpr int SOUND_FORCED_ENVIRONMENT_PAUSE_MS = 1000;
// The play operations wait this long for the wave banks at most.
constexpr int SOUND_WAVE_BANK_WAIT_MS = 2000;

namespace XACT {
// Starts the engine; with bEnable false the engine enters null mode and succeeds. bPumpThread false
// leaves the pump to PumpRound (tests). 1 on success, 0 on failure.
int Init(int bEnable, bool bPumpThread = true);
// The output device Init opens: empty for the default (the null output when none opens), "null"
// for the null output.
void SetOutputDevice(const char* szDevice);
// Stops the music, the pump thread and the engine; back to the state before Init.
void Shutdown();
// Once per rendered frame on the main thread.
void Update();
// One round of the pump thread's work (the engine's work, the focus rule, the music fade, the
// watchdog); false when the lock stayed busy.
bool PumpRound();

bool IsInitialized();
bool IsNullMode();
// True from an Init that asked for the pump thread until Shutdown has joined it.
bool HasPumpThread();
// The audio engine while initialised and not in null mode; null otherwise. Call under the lock.
CAudioEngine* GetEngine();
int GetMixChannels();

// Volume table.
void SetCategoryVolume(int nVolume, int nSlot);
int GetCategoryVolume(int nSlot);
int GetEffectiveVolume(int nSlot);
int GetDefaultVolume(int nSlot);
// The engine's category handle of a category slot (0..4); SOUND_INDEX_NONE when missing.
uint16_t GetCategoryHandle(int nSlot);

void SetGlobalVariable(uint16_t nIndex, float fValue);
// Waits, once per start-up and at most SOUND_WAVE_BANK_WAIT_MS, until the wave banks are prepared.
void WaitForWaveBanks();
// The cue indexes of "XXXDEFAULT" and "RPGDEFAULT".
uint16_t GetDefaultFxCue();
uint16_t GetDefaultTrackCue();

// Reverb environments: the automatic target (0..41), the forced one (console, -1 none), and the
// presets as read; ReloadEnvironmentPresets is the console command.
void SetTargetEnvironment(int nEnvironment);
int GetTargetEnvironment();
void SetForcedEnvironment(int nEnvironment);
void ReloadEnvironmentPresets();
// The row's variable name, its engine index and its preset of an environment.
const char* GetReverbVariableName(int nRow);
uint16_t GetReverbVariableIndex(int nRow);
float GetReverbPreset(int nRow, int nEnvironment);

// The sound lock; taken only while the engine is initialised and not in null mode (Lock then
// answers true, and Unlock must follow).
bool Lock();
void Unlock();

// Console values the other sound files read.
int GetVerbose();
int GetDistanceLog();
int GetDistanceMargin();
int Get3DInterval();
int GetListenerFreeze();
int GetSpeakerLevelTrace();
float GetChannelRadius();
float GetCurveDistanceScaler();
} // namespace XACT

// Holds the sound lock for a scope (nothing while the engine is not running).
class CSoundLock {
public:
    CSoundLock() : m_bLocked(XACT::Lock()) {}
    ~CSoundLock()
    {
        if (m_bLocked)
            XACT::Unlock();
    }
    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;

private:
    bool m_bLocked;
};
