#pragma once
// Music: one track plays at a time. A track is a cue named by its track name; a new track lets the
// old one fade out over five seconds before it begins; a looped track starts again when it ends. On
// top, the game's music request: scripts ask for a track, the main menu for "RPGMainMenu", and a
// per-frame check plays, replaces or stops the track by the game state and the player's settings.
//
// Threads: the track operations run on the main thread under the sound lock; the fade and the
// watchdog run on the pump thread; the started and stopped marks come with the engine's
// notifications (atomics).
#include <cstdint>

class CAudioCue;
class CSArchive;

constexpr int MUSIC_FADE_MS = 5000;
constexpr int MUSIC_WATCHDOG_MS = 5000;
// A prepared track cue that never reports itself prepared is started after this all the same.
constexpr int MUSIC_PREPARE_TIMEOUT_MS = 1000;

namespace XACT {
// Remembers the track and starts it; 1.
int PlayTrack(const char* szName, int bLoop, int nMode);
// Starts the track's cue: the old one fades (or is destroyed), the new one starts now or once the
// fade ended.
void TrackCUE(const char* szName);
// Stops the current track, fading it when the fade time is not 0.
void StopTrack();
// When a track is wanted: forget the wish and stop with a fade.
void FadeOutTrack();
int IsTrackPlaying();
int GetTrackMode();
// The cues of the track (tests and the pump).
CAudioCue* GetTrackCue();
CAudioCue* GetFadingTrackCue();

// Used by the engine: notifications, the per-frame part (loop restart, delayed start), the pump's
// part (fade, watchdog), shutdown.
void OnTrackNotification(int nType, CAudioCue* pCue);
void UpdateTrack();
void PumpTrack(uint32_t nNowMs);
void StopTrackNow();
void ResetTrackState();
} // namespace XACT

// The game's music request (per frame from the frame update).
void UpdateMusicRequest();
void RequestMusicTrack(const char* szName);
int IsMusicPlaying();
void CancelMusicRequest();
void PlayMusicTrack(const char* szName, int nMusicState, int bLoop, int nMode);
void StopMusic();
// Forgets the request (a new game, shutdown).
void ResetMusicRequest();
// The request in a save: the requested name (u32 length, then its characters without terminator), then
// its pending value. The reader takes them as the request; false when the record is damaged.
void SaveMusicRequest(CSArchive& archive);
bool LoadMusicRequest(CSArchive& archive);
// Switches the menu's music on or off; off (or with the music option off) outside a game it stops.
void SetMenuMusicSwitch(bool bOn);
