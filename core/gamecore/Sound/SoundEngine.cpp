/*
 * Owns the sound engine from start to shutdown. Init loads the settings, the banks and the reverb
 * presets; after that, Update on the main thread pushes volumes and drives instances, the track
 * and the reverb, while the pump thread calls PumpRound for the engine's own work, the focus rule
 * and the music fade. Both sides reach the engine under s_lock, and marks that cross threads are
 * atomics. In null mode everything counts as initialized but there is no engine, so engine access
 * is checked against both marks. Shutdown joins the pump thread before it destroys the engine.
 */
#include "gamecore/Sound/SoundEngine.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/ParserReadText.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WdFileDataSource.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Sound/SoundFileSource.h"
#include "gamecore/Sound/SoundInstance.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/ReverbVariables.h"
#include "platform/thread/CriticalSection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <thread>

namespace {
constexpr const char* SOUND_FOLDER = "XACT\\Win\\";
constexpr int LOCK_TRIES = 33;
constexpr int IDLE_PUMP_SLEEP_MS = 1000;

const char* const CATEGORY_NAMES[SOUND_CATEGORIES] = {"Global", "Music", "FX", "UnitTalk", "Environment"};
// Only GetDefaultVolume hands these out; Init starts the slots at SOUND_VOLUME_START instead.
const int DEFAULT_VOLUMES[SOUND_SLOTS] = {255, 128, 255, 255, 200, 178, 178, 178};

struct SWaveBankFile {
    const char* szName;
    bool bStreamed;
};
// The position in this table is the bank's number: LoadWaveBank passes it to the engine, and
// OnNotification uses the number it gets back as index into s_abBankPrepared.
const SWaveBankFile WAVE_BANK_FILES[SOUND_WAVE_BANKS] = {
    {"fx.xwb", false}, {"fxfast.xwb", false}, {"music.xwb", true}, {"unittalk.xwb", true}};
// Row numbers index both REVERB_VARIABLES and the arrays sized by SOUND_REVERB_VARIABLES, so the
// two counts must agree.
static_assert(SOUND_REVERB_VARIABLES == REVERB_VARIABLE_COUNT);

// ---- state ----

// Marks read by the pump thread and the main thread are atomics.
std::atomic<bool> s_bInitialized{false};
// Set together with s_bInitialized when sound is disabled; s_pEngine is null then, so
// s_bInitialized alone does not permit using it.
std::atomic<bool> s_bNullMode{false};
std::unique_ptr<CAudioEngine> s_pEngine;
CCriticalSection s_lock;
std::atomic<bool> s_abBankPrepared[SOUND_WAVE_BANKS];
bool s_bWaveBankWaitDone = false;
uint16_t s_anCategories[SOUND_CATEGORIES];
uint16_t s_nDefaultFxCue = SOUND_INDEX_NONE;
uint16_t s_nDefaultTrackCue = SOUND_INDEX_NONE;
std::atomic<bool> s_bLastForeground{true};

std::atomic<int> s_anVolumes[SOUND_SLOTS];
// Raised by SetCategoryVolume and Init, taken down by Update, which then sends the volumes to the
// engine.
std::atomic<bool> s_bVolumesChanged{false};

uint16_t s_anReverbIndexes[SOUND_REVERB_VARIABLES];
// First index the reverb variable's row, second the environment.
float s_aafPresets[SOUND_REVERB_VARIABLES][SOUND_ENVIRONMENTS];

// Environment state: all on the main thread but the target, which script natives and the tick set.
std::atomic<int> s_nTargetEnvironment{0};
// The target that FadeEnvironment saw last; a difference from s_nTargetEnvironment is what starts
// a new fade.
int s_nRecordedEnvironment = 0;
// The environment the running fade comes from.
int s_nPreviousEnvironment = 0;
int s_nFadeRemainingMs = 0;
uint32_t s_nLastUpdateClock = 0;
bool s_bFirstUpdate = true;
// The forced environment handled last. Setting it back to -1 makes ApplyForcedEnvironment treat
// one that is still in force as new.
int s_nForcedApplied = -1;
// A forced change holds environment 0 for a while before the forced presets apply; this is when.
bool s_bForcedPending = false;
uint32_t s_nForcedApplyAt = 0;

CSStringA s_strOutputDevice;
std::thread s_pumpThread;
std::atomic<bool> s_bPumpRunning{false};

// ---- console ----

float s_fChannelRadius;
float s_fCurveDistanceScaler;
int s_n3DInterval;
int s_bListenerFreeze;
int s_nDistanceMargin;
int s_bPumpOnThread;
int s_bFrameUpdate;
int s_nPumpSleepMs;
int s_nForcedEnvironment;
int s_bDistanceLog;
int s_bVerbose;
int s_nConversationMusicPercent;
int s_bSpeakerLevelTrace;

bool RegisterSoundEngineConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Sound.ChannelRadius", s_fChannelRadius, 0.0f, "radius of a positioned sound's source"),
        ConsoleVar("Sound.CurveDistanceScaler", s_fCurveDistanceScaler, 1.0f,
                   "scale of the distance a sound's fall-off curve spans"),
        ConsoleVar("Sound.FramesBetween3D", s_n3DInterval, 10, 1, 1000, "frames between updates of positioned sounds"),
        ConsoleVar("Sound.FreezeListener", s_bListenerFreeze, 0, "the listener stays where it is"),
        ConsoleVar("Sound.DistanceMargin", s_nDistanceMargin, 256, "distance past a sound's reach before it stops"),
        ConsoleVar("Sound.PumpOnThread", s_bPumpOnThread, 1, "a thread of its own drives the sound engine"),
        ConsoleVar("Sound.FrameUpdate", s_bFrameUpdate, 1, "the sound engine is driven every frame"),
        ConsoleVar("Sound.PumpSleep", s_nPumpSleepMs, 50, 1, 1000, "milliseconds the sound thread sleeps"),
        ConsoleCommand("Sound.ReloadEnvironments", XACT::ReloadEnvironmentPresets, "reloads the reverb presets"),
        ConsoleVar("Sound.ForceEnvironment", s_nForcedEnvironment, -1,
                   "reverb preset used everywhere; -1 follows the world"),
        ConsoleVar("Sound.DistanceLog", s_bDistanceLog, 0, "logs the distances of positioned sounds"),
        ConsoleVar("Sound.Verbose", s_bVerbose, 0, "logs what the sound engine does"),
        ConsoleVar("Sound.ConversationMusicPercent", s_nConversationMusicPercent, 25, 0, 100,
                   "music volume during conversations, in percent"),
        ConsoleVar("Sound.SpeakerLevels", s_bSpeakerLevelTrace, 0, "logs the speakers' levels"),
    };
    return RegisterConsoleDecls(decls);
}
// Static initialization runs the registration through this variable; its value is not read here.
[[maybe_unused]] const bool s_bSoundEngineConsoleEntriesRegistered = RegisterSoundEngineConsoleEntries();

// ---- helpers ----

uint32_t SoundClock()
{
    return GetSoundWorld().GetClockMs();
}

// Gives up after 33 tries with a sleep of at least 1 ms after each, so the pump skips a round when
// the main thread holds the lock for long. On true the caller must leave s_lock itself.
bool TryLock()
{
    for (int i = 0; i < LOCK_TRIES; ++i) {
        if (s_lock.TryEnter())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

CSStringA SoundPath(const char* szName)
{
    CSStringA strPath(SOUND_FOLDER);
    strPath += szName;
    return strPath;
}

// Declared apart from the definition to carry the format attribute, with which the compiler checks
// the arguments against the format text.
void Log(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* szFormat, ...)
{
    char szLine[512];
    va_list args;
    va_start(args, szFormat);
    // Text beyond 511 characters is cut off.
    std::vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    GetSoundWorld().PrintMessage(szLine);
}

// Leaves the volumes, the target environment and the output device alone. Init sets the volumes
// itself; the other two carry over into the next start.
void ResetState()
{
    s_bInitialized = false;
    s_bNullMode = false;
    for (std::atomic<bool>& bPrepared : s_abBankPrepared)
        bPrepared = false;
    std::fill(std::begin(s_anCategories), std::end(s_anCategories), SOUND_INDEX_NONE);
    std::fill(std::begin(s_anReverbIndexes), std::end(s_anReverbIndexes), SOUND_INDEX_NONE);
    s_nDefaultFxCue = SOUND_INDEX_NONE;
    s_nDefaultTrackCue = SOUND_INDEX_NONE;
    s_bLastForeground = true;
    s_nForcedApplied = -1;
    s_bForcedPending = false;
    s_nFadeRemainingMs = 0;
    s_bFirstUpdate = true;
}

// Needs a live engine and the sound lock held by the caller. Muting sends 0 but does not touch the
// stored volumes, so a later call with false brings them back.
void SetAllCategoryVolumes(bool bMuted)
{
    for (int nSlot = 0; nSlot < SOUND_CATEGORIES; ++nSlot) {
        const int nVolume = bMuted ? 0 : XACT::GetCategoryVolume(nSlot);
        // Volumes count in 256ths: 128 is sent as 0.5, 256 as 1.0.
        s_pEngine->SetCategoryVolume(s_anCategories[nSlot], std::clamp(float(nVolume) / 256.0f, 0.0f, 1.0f));
    }
}

// Called by the engine on the pump thread, inside DoWork (the lock is held there).
void OnNotification(void*, int nType, CAudioCue* pCue, int nWaveBank)
{
    if (nType == AUDIO_NOTIFY_WAVE_BANK_PREPARED && nWaveBank >= 0 && nWaveBank < SOUND_WAVE_BANKS)
        s_abBankPrepared[nWaveBank] = true;
    else
        XACT::OnTrackNotification(nType, pCue);
}

void LoadWaveBank(int nSlot, const SWaveBankFile& file)
{
    // Cleared before the bank is created, since a notification that comes during creation must not
    // be overwritten afterwards.
    s_abBankPrepared[nSlot] = false;
    const CSStringA strPath = SoundPath(file.szName);
    CFileManager::CWDEntry entry;
    if (!CFileManager::GetEntry(strPath.GetText(), entry)) {
        // A missing bank counts as prepared, so that the play operations' wait ends.
        s_abBankPrepared[nSlot] = true;
        return;
    }
    std::unique_ptr<IDataSource> pSource;
    // Streamed banks are opened as a file source and read as needed; the others are read through
    // ReadSoundFile first.
    if (file.bStreamed)
        pSource = CWdFileDataSource::Open(strPath.GetText());
    else
        pSource = ReadSoundFile(strPath.GetText());
    if (!pSource) {
        REPORT_ERROR("Cannot open %s sound bank file !", file.szName);
        s_abBankPrepared[nSlot] = true;
        return;
    }
    if (!s_pEngine->CreateWaveBank(nSlot, std::move(pSource), file.szName)) {
        REPORT_ERROR(file.bStreamed ? "Failed to create streaming bank witch error code: [%X]"
                                    : "Failed to create inmemory bank witch error code: [%X]",
                     0x80004005u);
        // A bank that failed is marked too, otherwise WaitForWaveBanks would sit out its whole
        // time limit for it.
        s_abBankPrepared[nSlot] = true;
    }
}

// True on every path: missing or bad settings are reported, but sound starts without them. Only a
// failing sound bank makes Init fail.
bool LoadGlobalSettings()
{
    std::unique_ptr<IDataSource> pSettings = ReadSoundFile(SoundPath("sounds.xgs").GetText());
    if (!pSettings) {
        REPORT_ERROR("Failed to open global settings ! [%s]", SoundPath("sounds.xgs").GetText());
        return true;
    }
    if (!s_pEngine->LoadGlobalSettings(*pSettings, "sounds.xgs"))
        REPORT_ERROR("Failed to initialize global settings !");
    return true;
}

bool LoadSoundBank()
{
    std::unique_ptr<IDataSource> pBank = ReadSoundFile(SoundPath("sounds.xsb").GetText());
    if (!pBank) {
        REPORT_ERROR("Cannot open sounds.xsb sound bank file !");
        return false;
    }
    if (!s_pEngine->CreateSoundBank(*pBank, "sounds.xsb")) {
        REPORT_ERROR(nullptr);
        return false;
    }
    return true;
}

// A category that is not found is reported and its slot keeps SOUND_INDEX_NONE; the start goes on.
void LookUpCategoriesAndDefaults()
{
    for (int i = 0; i < SOUND_CATEGORIES; ++i) {
        s_anCategories[i] = s_pEngine->GetCategory(CATEGORY_NAMES[i]);
        if (s_anCategories[i] == SOUND_INDEX_NONE)
            REPORT_ERROR("Cannot find [%s] XACT category !", CATEGORY_NAMES[i]);
    }
    s_nDefaultFxCue = s_pEngine->GetCueIndex("XXXDEFAULT");
    s_nDefaultTrackCue = s_pEngine->GetCueIndex("RPGDEFAULT");
}

// Each variable found gets its start value at once, so the engine and the preset defaults begin
// alike.
void LookUpReverbVariables()
{
    for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i) {
        s_anReverbIndexes[i] = s_pEngine->GetGlobalVariableIndex(REVERB_VARIABLES[i].szVariable);
        if (s_anReverbIndexes[i] == SOUND_INDEX_NONE)
            REPORT_ERROR("Cannot get index for variable [%s] !", REVERB_VARIABLES[i].szVariable);
        else
            XACT::SetGlobalVariable(s_anReverbIndexes[i], REVERB_VARIABLES[i].fStart);
    }
}

// Limits the value to the row's range before sending it, since presets from the file are stored as
// read. A row whose variable was not found has index SOUND_INDEX_NONE, which SetGlobalVariable
// ignores.
void SetReverbVariable(int nRow, float fValue)
{
    const SReverbVariable& row = REVERB_VARIABLES[nRow];
    XACT::SetGlobalVariable(s_anReverbIndexes[nRow], std::clamp(fValue, row.fMin, row.fMax));
}

// Block i of the environment file holds the presets of environment i; a missing key or block keeps
// the defaults.
void LoadEnvironmentFile(const char* szName)
{
    std::unique_ptr<CMemoryDataSource> pFile = ReadSoundFile(szName);
    if (!pFile)
        return;
    const std::vector<uint8_t>& arrBytes = pFile->GetBytes();
    c_PARSER_READ_TEXT parser(szName, arrBytes.data(), arrBytes.size());
    if (!parser.IsOpen())
        return;
    for (int nEnvironment = 0; nEnvironment < SOUND_ENVIRONMENTS; ++nEnvironment) {
        if (!parser.BeginSection(nEnvironment))
            continue;
        for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i)
            parser.GetFloat(REVERB_VARIABLES[i].szFileKey, &s_aafPresets[i][nEnvironment], 0);
        parser.EndSection();
    }
}

// The running mark is looked at only between rounds, so ending the thread can take one sleep: the
// pump sleep while sound runs, up to a second while it is idle.
void PumpThreadMain()
{
    while (s_bPumpRunning) {
        if (s_bInitialized && !s_bNullMode) {
            XACT::PumpRound();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(s_nPumpSleepMs, 1)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(IDLE_PUMP_SLEEP_MS));
        }
    }
}

void StartPumpThread()
{
    // Set before the thread exists; otherwise its loop could see false and end at once.
    s_bPumpRunning = true;
    s_pumpThread = std::thread(PumpThreadMain);
}

// Returns only when the thread has ended, after which no round can be using the engine. Without a
// thread it does nothing but clear the mark.
void StopPumpThread()
{
    s_bPumpRunning = false;
    if (s_pumpThread.joinable())
        s_pumpThread.join();
}

// Blends all reverb variables from the previous environment's presets to the target's. A new
// target restarts the fade time; with the target unchanged and no time left there is nothing to
// write.
void FadeEnvironment(uint32_t nElapsedMs)
{
    const int nTarget = s_nTargetEnvironment;
    if (nTarget != s_nRecordedEnvironment) {
        s_nPreviousEnvironment = s_nRecordedEnvironment;
        s_nFadeRemainingMs = SOUND_ENVIRONMENT_FADE_MS;
    } else if (s_nFadeRemainingMs <= 0) {
        return;
    }
    s_nFadeRemainingMs = std::max(0, s_nFadeRemainingMs - int(nElapsedMs));
    // The weight is the previous environment's share. With half the time left it is 0.5, so a
    // preset going from 0.2 to 0.6 is written as 0.4; with none left the target's value is written
    // exactly.
    const float fWeight = std::clamp(float(s_nFadeRemainingMs) / float(SOUND_ENVIRONMENT_FADE_MS), 0.0f, 1.0f);
    for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i) {
        const float fTarget = s_aafPresets[i][nTarget];
        SetReverbVariable(i, fTarget + (s_aafPresets[i][s_nPreviousEnvironment] - fTarget) * fWeight);
    }
    s_nRecordedEnvironment = nTarget;
}

// A forced environment first sets environment 0 and applies its own presets a second later; the
// main thread does not wait for it.
void ApplyForcedEnvironment(uint32_t nNow)
{
    // A changed value, including a change during the pause, starts over: environment 0 now, and a
    // new time for the forced presets.
    if (s_nForcedEnvironment != s_nForcedApplied) {
        s_nForcedApplied = s_nForcedEnvironment;
        if (s_bVerbose)
            Log("Setting forcedEAX: %i", s_nForcedApplied);
        for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i)
            SetReverbVariable(i, s_aafPresets[i][0]);
        s_bForcedPending = true;
        s_nForcedApplyAt = nNow + SOUND_FORCED_ENVIRONMENT_PAUSE_MS;
        return;
    }
    // The signed difference stays right when the millisecond clock wraps: at 0xFFFFFFF0 with the
    // time set for 0x10 it is -32, so the wait goes on.
    if (!s_bForcedPending || int32_t(nNow - s_nForcedApplyAt) < 0)
        return;
    s_bForcedPending = false;
    // A number past the last environment takes the last one. Update does not come here for -1, so
    // only other negative values end up as 0.
    const int nEnvironment = std::clamp(s_nForcedApplied, 0, SOUND_ENVIRONMENTS - 1);
    for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i) {
        SetReverbVariable(i, s_aafPresets[i][nEnvironment]);
        if (s_bVerbose)
            Log("EAX %i:%s = %X : %f", i, REVERB_VARIABLES[i].szVariable, s_anReverbIndexes[i], double(s_aafPresets[i][nEnvironment]));
    }
}

// Said once per process, however often sound starts again.
void SaySoundRunsSilent()
{
    static std::atomic<bool> s_bSaid{false};
    if (!s_bSaid.exchange(true))
        std::printf("Quellmoor: no audio device was found; sound runs silent.\n");
}

// Mutes every category when the game goes to the background and restores them when it returns.
// Runs inside PumpRound because SetAllCategoryVolumes needs the lock held.
void ApplyFocusRule()
{
    const bool bForeground = GetSoundWorld().IsGameInForeground();
    // The exchange stores the new state and yields the old one, so volumes are sent only on a
    // change, not every round.
    if (s_bLastForeground.exchange(bForeground) == bForeground)
        return;
    SetAllCategoryVolumes(!bForeground);
}
} // namespace

namespace XACT {

// Returns 1 when sound runs or is disabled on purpose, 0 when the engine or the sound bank cannot
// be set up. A second call shuts the running engine down first.
int Init(int bEnable, bool bPumpThread)
{
    if (s_bInitialized)
        Shutdown();
    ResetState();
    for (int i = 0; i < SOUND_SLOTS; ++i)
        s_anVolumes[i] = SOUND_VOLUME_START;
    // Makes the first Update send the start volumes to the engine.
    s_bVolumesChanged = true;
    if (!bEnable) {
        s_bInitialized = true;
        s_bNullMode = true;
        // Null mode loads no banks, so there is nothing to wait for.
        s_bWaveBankWaitDone = true;
        return 1;
    }
    s_pEngine = std::make_unique<CAudioEngine>();
    SAudioEngineSettings settings;
    settings.pfnClock = SoundClock;
    settings.szDevice = s_strOutputDevice.GetText();
    if (!s_pEngine->Init(settings)) {
        REPORT_ERROR("Cannot init sound engine !");
        s_pEngine.reset();
        return 0;
    }
    if (s_pEngine->HasNoDevice())
        SaySoundRunsSilent();
    // Installed before the wave banks are created, so that no prepared notification is missed.
    s_pEngine->SetNotificationHandler(OnNotification, nullptr);
    LoadGlobalSettings();
    const float afOrigin[3] = {0, 0, 0};
    const float afFront[3] = {0, 0, 1};
    const float afTop[3] = {0, 1, 0};
    s_pEngine->SetListener(afOrigin, afFront, afTop);
    for (int i = 0; i < SOUND_WAVE_BANKS; ++i)
        LoadWaveBank(i, WAVE_BANK_FILES[i]);
    s_bWaveBankWaitDone = false;
    if (!LoadSoundBank()) {
        s_pEngine.reset();
        return 0;
    }
    LookUpCategoriesAndDefaults();
    LookUpReverbVariables();
    ReloadEnvironmentPresets();
    s_nFadeRemainingMs = 0;
    s_nForcedApplied = -1;
    // Set after all loading: Update, PumpRound, GetEngine and Lock turn callers away until then,
    // so none of them meets a half-loaded engine.
    s_bInitialized = true;
    if (bPumpThread)
        StartPumpThread();
    return 1;
}

bool HasPumpThread()
{
    return s_pumpThread.joinable();
}

// Only stores the name; the next Init hands it to the engine. Null is stored as an empty name.
void SetOutputDevice(const char* szDevice)
{
    s_strOutputDevice = szDevice ? szDevice : "";
}

// The order matters. The track stops while the engine still lives, the pump thread is joined
// before the engine goes because its rounds call DoWork, and ResetState comes late because Lock
// refuses once s_bInitialized is false.
void Shutdown()
{
    StopTrackNow();
    StopPumpThread();
    ClearPlayingList();
    {
        CSoundLock lock;
        if (s_pEngine)
            s_pEngine->Shutdown();
    }
    s_pEngine.reset();
    ResetTrackState();
    ResetState();
    // A forced environment does not outlive the engine; the next start follows the world again.
    s_nForcedEnvironment = -1;
}

bool IsInitialized()
{
    return s_bInitialized;
}

bool IsNullMode()
{
    return s_bNullMode;
}

// Null before Init, after Shutdown and in null mode, so callers must check the result.
CAudioEngine* GetEngine()
{
    return s_bInitialized && !s_bNullMode ? s_pEngine.get() : nullptr;
}

// Answers stereo when there is no engine.
int GetMixChannels()
{
    return s_pEngine ? s_pEngine->GetMixChannels() : 2;
}

void Update()
{
    if (!s_bFrameUpdate || !s_bInitialized || s_bNullMode)
        return;
    // The mark is taken down before the volumes are read, so a volume set meanwhile raises it
    // again and is sent next frame.
    if (s_bVolumesChanged.exchange(false)) {
        CSoundLock lock;
        // Keeps the categories muted if a volume changes while the game is in the background.
        SetAllCategoryVolumes(!s_bLastForeground);
    }
    // With the thread's driving switched off, DoWork runs here and PumpRound leaves it out;
    // exactly one of the two calls it for a given setting.
    if (!s_bPumpOnThread) {
        CSoundLock lock;
        s_pEngine->DoWork();
    }
    const uint32_t nNow = GetSoundWorld().GetClockMs();
    // The first frame has no earlier clock value and counts as 0 ms. Later the unsigned difference
    // stays right across a wrap of the clock.
    const uint32_t nElapsed = s_bFirstUpdate ? 0 : nNow - s_nLastUpdateClock;
    s_bFirstUpdate = false;
    s_nLastUpdateClock = nNow;

    UpdateInstances();
    UpdateTrack();
    if (s_nForcedEnvironment == -1)
        FadeEnvironment(nElapsed);
    else
        ApplyForcedEnvironment(nNow);
}

// False means that the round did not run, because sound is off or the lock stayed busy; the pump
// thread simply tries again after its sleep.
bool PumpRound()
{
    if (!s_bInitialized || s_bNullMode || !TryLock())
        return false;
    if (s_bPumpOnThread)
        s_pEngine->DoWork();
    ApplyFocusRule();
    PumpTrack(GetSoundWorld().GetClockMs());
    // Pairs with the enter in TryLock. A return added above this line would have to leave the lock
    // as well.
    s_lock.Leave();
    return true;
}

// Stores the volume for the next Update and does not touch the engine, so it needs no lock. Slots
// from SOUND_CATEGORIES on have no engine category and count only through the getters.
void SetCategoryVolume(int nVolume, int nSlot)
{
    if (nSlot < 0 || nSlot >= SOUND_SLOTS)
        return;
    if (nVolume < 0 || nVolume > SOUND_VOLUME_FULL) {
        if (s_bVerbose)
            Log("Wrong sound volume [%i %i]", nSlot, nVolume);
        nVolume = std::clamp(nVolume, 0, SOUND_VOLUME_FULL);
    }
    s_anVolumes[nSlot] = nVolume;
    s_bVolumesChanged = true;
}

int GetCategoryVolume(int nSlot)
{
    if (nSlot < 0 || nSlot >= SOUND_SLOTS)
        return 0;
    const int nVolume = s_anVolumes[nSlot];
    // During a conversation music drops to a percentage: 200 at 25 percent gives 50. The stored
    // volume stays as set.
    if (nSlot == SOUND_SLOT_MUSIC && GetSoundWorld().IsConversationPlaying())
        return nVolume * s_nConversationMusicPercent / 100;
    return nVolume;
}

// The slot's volume after the global volume and, in a menu scene, the menu scale: slot 200 with
// global 128 gives 100, and a menu scale of 128 makes that 50. Music in track mode 1 skips both
// scalings.
int GetEffectiveVolume(int nSlot)
{
    int nVolume = GetCategoryVolume(nSlot);
    if (nSlot == SOUND_SLOT_MUSIC && GetTrackMode() == 1)
        return nVolume;
    // The global slot is not scaled by itself.
    if (nSlot != SOUND_SLOT_GLOBAL)
        nVolume = int(std::clamp(float(s_anVolumes[SOUND_SLOT_GLOBAL]) * float(nVolume) / 256.0f, 0.0f, 256.0f));
    if (GetSoundWorld().IsMenuSceneRunning())
        nVolume = int(std::clamp(float(s_anVolumes[SOUND_SLOT_MENU_SCALE]) * float(nVolume) / 256.0f, 0.0f, 256.0f));
    return nVolume;
}

int GetDefaultVolume(int nSlot)
{
    return nSlot >= 0 && nSlot < SOUND_SLOTS ? DEFAULT_VOLUMES[nSlot] : 0;
}

uint16_t GetCategoryHandle(int nSlot)
{
    return nSlot >= 0 && nSlot < SOUND_CATEGORIES ? s_anCategories[nSlot] : SOUND_INDEX_NONE;
}

void SetGlobalVariable(uint16_t nIndex, float fValue)
{
    if (nIndex == SOUND_INDEX_NONE || !s_pEngine)
        return;
    CSoundLock lock;
    if (!s_pEngine->SetGlobalVariable(nIndex, fValue))
        REPORT_ERROR("Failed to set XACTVar %X : %f", nIndex, double(fValue));
}

// Waits once per Init for the banks, polling every 10 ms up to the time limit.
void WaitForWaveBanks()
{
    if (s_bWaveBankWaitDone || s_bNullMode)
        return;
    const uint32_t nStart = GetSoundWorld().GetClockMs();
    const auto bAllPrepared = [] {
        return std::all_of(std::begin(s_abBankPrepared), std::end(s_abBankPrepared), [](const std::atomic<bool>& b) { return b.load(); });
    };
    // Bounded: a bank whose preparation never comes must not hang the game.
    while (!bAllPrepared() && s_bInitialized && GetSoundWorld().GetClockMs() - nStart < uint32_t(SOUND_WAVE_BANK_WAIT_MS)) {
        // Without a pump thread nobody else runs the rounds, so the waiting loop does it.
        if (!HasPumpThread())
            PumpRound();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!bAllPrepared())
        REPORT_ERROR("XActSoundEngine: wave banks not prepared after %i ms; playing without them", SOUND_WAVE_BANK_WAIT_MS);
    // Set after a timeout as well, so later calls do not wait all over again.
    s_bWaveBankWaitDone = true;
}

uint16_t GetDefaultFxCue()
{
    return s_nDefaultFxCue;
}

uint16_t GetDefaultTrackCue()
{
    return s_nDefaultTrackCue;
}

// Only notes the target, limited to a valid environment; the fade itself happens in Update.
void SetTargetEnvironment(int nEnvironment)
{
    s_nTargetEnvironment = std::clamp(nEnvironment, 0, SOUND_ENVIRONMENTS - 1);
}

int GetTargetEnvironment()
{
    return s_nTargetEnvironment;
}

void SetForcedEnvironment(int nEnvironment)
{
    s_nForcedEnvironment = nEnvironment;
}

// Fills every preset with its variable's start value first, so that keys missing from the file
// fall back to it and not to values of an earlier load.
void ReloadEnvironmentPresets()
{
    for (int i = 0; i < SOUND_REVERB_VARIABLES; ++i)
        std::fill(std::begin(s_aafPresets[i]), std::end(s_aafPresets[i]), REVERB_VARIABLES[i].fStart);
    LoadEnvironmentFile(SoundPath("EAXConfig.cfg").GetText());
    // One millisecond left makes FadeEnvironment run again though the target has not changed,
    // which writes the newly loaded presets.
    s_nFadeRemainingMs = 1;
    // Likewise makes a forced environment apply anew with the new presets.
    s_nForcedApplied = -1;
}

const char* GetReverbVariableName(int nRow)
{
    return nRow >= 0 && nRow < SOUND_REVERB_VARIABLES ? REVERB_VARIABLES[nRow].szVariable : "";
}

uint16_t GetReverbVariableIndex(int nRow)
{
    return nRow >= 0 && nRow < SOUND_REVERB_VARIABLES ? s_anReverbIndexes[nRow] : SOUND_INDEX_NONE;
}

// The preset as loaded; SetReverbVariable limits it to the variable's range only when it is sent.
// Rows or environments out of range give 0.
float GetReverbPreset(int nRow, int nEnvironment)
{
    if (nRow < 0 || nRow >= SOUND_REVERB_VARIABLES || nEnvironment < 0 || nEnvironment >= SOUND_ENVIRONMENTS)
        return 0.0f;
    return s_aafPresets[nRow][nEnvironment];
}

// False means the lock was not taken, as without a running engine, and then Unlock must not be
// called: it leaves the section without checking.
bool Lock()
{
    if (!s_bInitialized || s_bNullMode)
        return false;
    EnterCriticalSectionSpin(s_lock);
    return true;
}

void Unlock()
{
    s_lock.Leave();
}

int GetVerbose() { return s_bVerbose; }
int GetDistanceLog() { return s_bDistanceLog; }
int GetDistanceMargin() { return s_nDistanceMargin; }
// Never below 1, whatever the variable holds.
int Get3DInterval() { return std::max(s_n3DInterval, 1); }
int GetListenerFreeze() { return s_bListenerFreeze; }
int GetSpeakerLevelTrace() { return s_bSpeakerLevelTrace; }
float GetChannelRadius() { return s_fChannelRadius; }
float GetCurveDistanceScaler() { return s_fCurveDistanceScaler; }

} // namespace XACT
