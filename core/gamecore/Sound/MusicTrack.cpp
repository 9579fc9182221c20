/*
 * Plays one music track at a time, with a fade from the old to the new, and decides which track
 * the game or the main menu wants. Requests are stored and polled by UpdateMusicRequest, which
 * goes through PlayTrack to TrackCUE; that retires the old cue and prepares the new one.
 * UpdateTrack starts a cue once it is ready, or PumpTrack does so on its own thread when an old
 * cue had to fade first. Notifications only set marks, which the other functions read.
 */
#include "gamecore/Sound/MusicTrack.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace {
constexpr int MUSIC_STATE_NONE = 0;
constexpr int MUSIC_STATE_REQUESTED = 1;
constexpr int MUSIC_STATE_MAIN_MENU = 3;
// The counter runs down from 15 between checks, so one call in 16 does the work unless a request
// sets it to 0.
constexpr int MUSIC_CHECK_INTERVAL = 15;
constexpr int MAIN_MENU_DIALOG = 11;
constexpr int WATCHDOG_MISSES = 3;

// Track state; the cues change under the sound lock, the marks come from other threads.
CSStringA s_strTrackName;
int s_bLoop = 0;
std::atomic<int> s_nMode{0};
std::atomic<bool> s_bRequested{false};
// Zero makes StopTrack cut the track at once; any other value makes it fade.
std::atomic<int> s_nFadeTimeMs{0};
uint16_t s_nTrackCueIndex = SOUND_INDEX_NONE;
CAudioCue* s_pTrackCue = nullptr;
CAudioCue* s_pFadingCue = nullptr;
uint32_t s_nFadeStart = 0;
std::atomic<bool> s_bStarted{false};
std::atomic<bool> s_bStopped{false};
std::atomic<bool> s_bPlayed{false};
int s_nMisses = 0;
uint32_t s_nLastWatchdog = 0;
// A prepared cue waiting to be started by the next update (never polled on the main thread).
bool s_bStartPending = false;
uint32_t s_nPrepareStart = 0;

// Game side.
CSStringA s_strRequestName;
int s_nRequestPending = 0;
int s_nMusicState = MUSIC_STATE_NONE;
int s_nCountdown = 0;
// The player's switch of the menu music ("/music off" in the online chat), on until switched.
bool s_bMenuMusicOn = true;

void Log(const char* szFormat, const char* szName, int a = 0, int b = 0)
{
    char szLine[600];
    // Formats may use fewer arguments than are passed; printf ignores the surplus. Overlong lines
    // are cut to the buffer.
    std::snprintf(szLine, sizeof(szLine), szFormat, szName, a, b);
    GetSoundWorld().PrintMessage(szLine);
}

void DestroyTrackCue(CAudioCue*& pCue)
{
    if (!pCue)
        return;
    // The caller must hold the sound lock. The pointer is cleared even without an engine, so a cue
    // is not destroyed twice.
    if (CAudioEngine* pEngine = XACT::GetEngine())
        pEngine->DestroyCue(pCue);
    pCue = nullptr;
}

// Starts the current cue unless an old one still fades (the pump starts it then). Under the lock.
void StartPreparedCue()
{
    // Cleared even when an old cue still fades: this tells PumpTrack that the wait for preparation
    // is over and it may start the cue.
    s_bStartPending = false;
    if (s_pTrackCue && !s_pFadingCue) {
        s_pTrackCue->Play();
        s_bPlayed = true;
    }
}

bool IsPrepareDue()
{
    return s_bStartPending && s_pTrackCue &&
           ((s_pTrackCue->GetState() & AUDIO_CUE_PREPARED) ||
            GetSoundWorld().GetClockMs() - s_nPrepareStart >= uint32_t(MUSIC_PREPARE_TIMEOUT_MS));
}
} // namespace

namespace XACT {

int PlayTrack(const char* szName, int bLoop, int nMode)
{
    s_strTrackName = szName ? szName : "";
    s_nMode = nMode;
    s_bLoop = bLoop;
    s_bRequested = true;
    // Set before TrackCUE, whose StopTrack reads it to choose between a fade and a cut.
    s_nFadeTimeMs = MUSIC_FADE_MS;
    if (GetVerbose())
        Log("XACT::PlayTrack: [%s] %i %i", s_strTrackName.GetText(), bLoop, nMode);
    if (IsInitialized())
        TrackCUE(s_strTrackName.GetText());
    return 1;
}

void TrackCUE(const char* szName)
{
    if (IsNullMode() || !IsInitialized())
        return;
    // Waited for before the lock is taken below, so this function does not hold the lock during
    // the wait.
    WaitForWaveBanks();
    // Must come before the new index is stored, because StopTrack resets the index and does
    // nothing when there is none.
    StopTrack();
    const uint16_t nIndex = FindTrackCue(szName);
    s_nTrackCueIndex = nIndex;
    if (nIndex == SOUND_INDEX_NONE)
        return;
    CSoundLock lock;
    CAudioEngine* pEngine = GetEngine();
    if (!pEngine)
        return;
    s_pTrackCue = pEngine->PrepareCue(nIndex, 0);
    // The marks belong to one cue, so they are cleared before the new one can start.
    s_bStopped = false;
    s_bStarted = false;
    s_bPlayed = false;
    if (!s_pTrackCue)
        return;
    if (GetVerbose() && nIndex != GetDefaultTrackCue())
        Log("XACT::TrackCUE: [%s]", szName);
    s_bStartPending = true;
    s_nPrepareStart = GetSoundWorld().GetClockMs();
    // A cue that is prepared already need not wait for the next update.
    if (IsPrepareDue())
        StartPreparedCue();
}

void StopTrack()
{
    if (!IsInitialized() || IsNullMode() || s_nTrackCueIndex == SOUND_INDEX_NONE)
        return;
    CSoundLock lock;
    s_nTrackCueIndex = SOUND_INDEX_NONE;
    s_bStartPending = false;
    if (s_nFadeTimeMs != 0) {
        // There is one place for a fading cue, so a third track arriving during a fade cuts the
        // oldest and fades the second.
        DestroyTrackCue(s_pFadingCue);
        s_pFadingCue = s_pTrackCue;
        s_pTrackCue = nullptr;
        s_bPlayed = false;
        s_bStarted = false;
        s_bStopped = false;
        s_nFadeStart = GetSoundWorld().GetClockMs();
    } else {
        DestroyTrackCue(s_pTrackCue);
        DestroyTrackCue(s_pFadingCue);
        s_nFadeStart = 0;
    }
}

void FadeOutTrack()
{
    // The exchange makes a repeated call do nothing, so a fade that is under way is not restarted.
    if (!s_bRequested.exchange(false))
        return;
    s_nFadeTimeMs = MUSIC_FADE_MS;
    StopTrack();
}

int IsTrackPlaying()
{
    if (!s_bRequested)
        return 0;
    if (IsNullMode())
        return 1;
    // PumpTrack calls this with the lock already held, so the lock must admit the same thread
    // again.
    CSoundLock lock;
    if (!s_pTrackCue)
        return 0;
    // A cue still preparing or waiting for a fade counts as playing; otherwise the game would take
    // it for finished and ask for music again.
    if (!s_bStarted || !s_bPlayed)
        return 1;
    return (s_pTrackCue->GetState() & AUDIO_CUE_PLAYING) ? 1 : 0;
}

int GetTrackMode()
{
    return s_nMode;
}

CAudioCue* GetTrackCue()
{
    return s_pTrackCue;
}

CAudioCue* GetFadingTrackCue()
{
    return s_pFadingCue;
}

void OnTrackNotification(int nType, CAudioCue* pCue)
{
    // Notifications of the fading cue are ignored, so its end cannot restart a looping track.
    if (!pCue || pCue != s_pTrackCue)
        return;
    if (nType == AUDIO_NOTIFY_CUE_STOP)
        s_bStopped = true;
    else if (nType == AUDIO_NOTIFY_CUE_PLAY)
        s_bStarted = true;
}

void UpdateTrack()
{
    {
        CSoundLock lock;
        if (IsPrepareDue())
            StartPreparedCue();
    }
    // The stop mark is taken only for looping tracks, and taking it clears it, so one stop causes
    // one restart.
    if (s_pTrackCue && s_bLoop && s_bStopped.exchange(false)) {
        // The ended cue has nothing left to fade, so it is destroyed at once. The next PlayTrack
        // sets the fade time again.
        s_nFadeTimeMs = 0;
        TrackCUE(s_strTrackName.GetText());
    }
}

// On the pump thread, under the lock.
void PumpTrack(uint32_t nNowMs)
{
    if (s_pFadingCue) {
        // The fade time may have been set to 0 since the fade began; the standard length then
        // avoids a division by zero.
        const float fFade = s_nFadeTimeMs > 0 ? float(s_nFadeTimeMs) : float(MUSIC_FADE_MS);
        const float fDone = std::clamp(float(nNowMs - s_nFadeStart) / fFade, 0.0f, 1.0f);
        // With a fade of 1000 ms, the volume factor is 50 after 500 ms, and the cue is destroyed
        // once less than 5 percent remains, just after 950 ms.
        if (1.0f - fDone < 0.05f) {
            DestroyTrackCue(s_pFadingCue);
            if (s_pTrackCue && !s_bPlayed && !s_bStartPending) {
                s_pTrackCue->Play();
                s_bPlayed = true;
            }
        } else {
            s_pFadingCue->SetVariable(AUDIO_CUE_VOLUME_FACTOR, (1.0f - fDone) * 100.0f);
        }
    }
    if (nNowMs - s_nLastWatchdog < uint32_t(MUSIC_WATCHDOG_MS))
        return;
    s_nLastWatchdog = nNowMs;
    // A track that counts as playing while its cue is not is a miss. The third one sets both
    // marks, so that IsTrackPlaying goes by the cue's real state if a notification never came.
    if (IsTrackPlaying() && (!s_pTrackCue || !(s_pTrackCue->GetState() & AUDIO_CUE_PLAYING)) && ++s_nMisses >= WATCHDOG_MISSES) {
        s_bStarted = true;
        s_bPlayed = true;
        s_nMisses = 0;
    }
}

void StopTrackNow()
{
    s_nFadeTimeMs = 0;
    StopTrack();
}

void ResetTrackState()
{
    s_strTrackName = "";
    s_bLoop = 0;
    s_nMode = 0;
    s_bRequested = false;
    s_nFadeTimeMs = 0;
    s_nTrackCueIndex = SOUND_INDEX_NONE;
    // The cues are forgotten, not destroyed, so they must be finished with before this is called.
    s_pTrackCue = nullptr;
    s_pFadingCue = nullptr;
    s_nFadeStart = 0;
    s_bStarted = false;
    s_bStopped = false;
    s_bPlayed = false;
    s_nMisses = 0;
    s_bStartPending = false;
}

} // namespace XACT

void UpdateMusicRequest()
{
    if (s_nCountdown > 0) {
        --s_nCountdown;
        return;
    }
    s_nCountdown = MUSIC_CHECK_INTERVAL;
    ISoundWorld& world = GetSoundWorld();
    if (world.IsGameRunning() && world.IsMusicEnabled()) {
        if (!s_strRequestName.IsEmpty()) {
            // The request is kept during a video cutscene and looked at again when the countdown
            // has run out.
            if (world.IsVideoCutscenePlaying())
                return;
            // The pending value becomes the music state; 2 plays in mode 3, any other value in
            // mode 2. Requested tracks do not loop.
            PlayMusicTrack(s_strRequestName.GetText(), s_nRequestPending, 0, s_nRequestPending == 2 ? 3 : 2);
            s_strRequestName = "";
            s_nRequestPending = 0;
        } else if (s_nMusicState == MUSIC_STATE_MAIN_MENU) {
            StopMusic();
        }
        return;
    }
    if (!world.IsGameRunning() && world.IsMusicEnabled() && world.IsMenuMusicEnabled() && s_bMenuMusicOn) {
        // Menu music already playing is left to run, and dialog 11 on top holds back a new start.
        if ((XACT::IsTrackPlaying() && s_nMusicState == MUSIC_STATE_MAIN_MENU) || world.GetTopModalDialogId() == MAIN_MENU_DIALOG)
            return;
        s_nMusicState = MUSIC_STATE_MAIN_MENU;
        XACT::PlayTrack("RPGMainMenu", 1, 0);
        return;
    }
    if (XACT::IsTrackPlaying())
        StopMusic();
}

void RequestMusicTrack(const char* szName)
{
    if (!GetSoundWorld().IsMusicEnabled() || !szName || !*szName)
        return;
    s_strRequestName = szName;
    s_nRequestPending = 1;
    // The next UpdateMusicRequest acts without waiting. A later request replaces one not yet
    // played.
    s_nCountdown = 0;
}

int IsMusicPlaying()
{
    // A request still waiting counts as playing, so a caller sees no gap between asking and
    // hearing.
    return (XACT::IsTrackPlaying() && s_nMusicState == MUSIC_STATE_REQUESTED) ||
           (!s_strRequestName.IsEmpty() && s_nRequestPending == 1);
}

void CancelMusicRequest()
{
    if (XACT::IsTrackPlaying() && s_nMusicState == MUSIC_STATE_REQUESTED) {
        StopMusic();
    } else if (!s_strRequestName.IsEmpty() && s_nRequestPending == 1) {
        s_strRequestName = "";
        s_nRequestPending = 0;
    }
}

void PlayMusicTrack(const char* szName, int nMusicState, int bLoop, int nMode)
{
    // An empty name leaves both the current track and the music state unchanged.
    if (!szName || !*szName)
        return;
    s_nMusicState = nMusicState;
    XACT::PlayTrack(szName, bLoop, nMode);
}

void StopMusic()
{
    XACT::FadeOutTrack();
    s_nMusicState = MUSIC_STATE_NONE;
}

void SetMenuMusicSwitch(bool bOn)
{
    s_bMenuMusicOn = bOn;
    ISoundWorld& world = GetSoundWorld();
    // Switching on needs no action, as UpdateMusicRequest starts the menu music. While a game
    // runs, its music is not disturbed.
    if ((bOn && world.IsMusicEnabled()) || world.IsGameRunning())
        return;
    if (XACT::IsTrackPlaying())
        StopMusic();
    ResetMusicRequest();
}

// Longest requested name a save may hold: cue names are short.
constexpr uint32_t MAX_SAVED_REQUEST_NAME = 4096;

void SaveMusicRequest(CSArchive& archive)
{
    const uint32_t nLength = uint32_t(s_strRequestName.GetLength());
    archive.Write(&nLength, 4);
    archive.Write(s_strRequestName.GetText(), int(nLength));
    const int32_t nPending = s_nRequestPending;
    archive.Write(&nPending, 4);
}

bool LoadMusicRequest(CSArchive& archive)
{
    uint32_t nLength = 0;
    // Checked before the string is allocated, so a damaged length cannot ask for more than 4096
    // characters.
    if (archive.Read(&nLength, 4) != 4 || nLength > MAX_SAVED_REQUEST_NAME)
        return false;
    std::string strName(nLength, '\0');
    int32_t nPending = 0;
    if (archive.Read(strName.data(), int(nLength)) != int(nLength) || archive.Read(&nPending, 4) != 4)
        return false;
    // The stored request is replaced only after both reads succeed, so a failed load leaves it as
    // it was.
    s_strRequestName = strName.c_str();
    s_nRequestPending = nPending;
    s_nCountdown = 0;
    return true;
}

void ResetMusicRequest()
{
    s_strRequestName = "";
    s_nRequestPending = 0;
    // This clears only the game side; a track that is playing goes on until StopMusic or another
    // track ends it.
    s_nMusicState = MUSIC_STATE_NONE;
    s_nCountdown = 0;
}
