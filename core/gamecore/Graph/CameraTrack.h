#pragma once
// Playback of camera tracks (files of "CameraTracks\") on the game camera: a track detaches the camera,
// gives it one key per tick (position, direction, overlay, post-processing), may freeze the world update
// through its pause bits, and builds its cut-scene from the file's events. Main thread only; every
// operation that needs the game camera reports an error and returns its neutral result without it.
#include "gamecore/Graph/CameraTrackFile.h"

#include <cstdint>
#include <vector>

class CGameCamera;

// Loads the track and starts it (detached, at tick 0; no key applied yet); with bNoCutscene only the
// camera flight plays: no cut-scene is made from the file's events. The file's cut-scene flag, or 0 when the file cannot be read (a playing track goes on).
uint32_t PlayCameraTrack(const char* szName, int bNoCutscene, c_VECTOR* pOrigin);
// Plays a track without cut-scene relative to an object (world position, three direction bytes): the
// recorded flight is turned and moved from the file's origin to the object. The result is PlayCameraTrack's.
uint32_t PlayCameraTrackAtObject(const uint8_t arrDirection[3], const char* szName, const int arrPosition[3]);
// Ends the track and puts the camera back in the pose it had before.
void StopCameraTrack();
void StopCameraTrackIfPlaying();
// The file's length, cut-scene flag (0 when unreadable) and whether it opens at all.
uint32_t GetCameraTrackLength(const char* szName);
uint32_t GetCameraTrackCutsceneFlag(const char* szName);
bool CameraTrackFileOpens(const char* szName);

// One tick of a playing track (from the camera tick): applies the current key, advances the cut-scene
// and the tick, and ends a cut-scene track after its last tick.
void AdvanceCameraTrack();
// Evaluates the track at the current tick and applies it (whole key, or only the overlay).
void ApplyCameraTrackFrame(int bApplyPosition, int bOverlayOnly);
// The pause bit of the current tick: the world update stands still while it is set.
int GetCameraTrackPauseBit();
// Moves a playing track to the ticks left that the cut-scene player remembers, clamped into the track;
// returns that count (unchanged without a playing track).
int SeekCameraTrack();

// Tracks started since start-up and the track ticks they played.
struct SCameraTrackStats {
    int m_nPlayed = 0;
    int m_nTicks = 0;
};
const SCameraTrackStats& GetCameraTrackStats();

// The key at time t: 0 when blended between two keys, -1 when clamped to the first or last key (or when
// there is none, out then unchanged). nRandomState drives the position jitter.
int GetCameraTrackValue(const std::vector<CInterpCamera>& arrKeys, float t, CInterpCamera& out,
                        uint32_t& nRandomState);
void BlendCameraKeys(CInterpCamera& out, const CInterpCamera& a, const CInterpCamera& b, float t,
                     uint32_t& nRandomState);
void ApplyCameraKey(CGameCamera& camera, const CInterpCamera& key, int bApplyPosition, int bOverlayOnly);
void SetTrackCameraPosition(float x, float y, float z, float w);
void SetTrackCameraDirection(float fYaw, float fElevation, float fRoll, float w);
void ResetCameraPostProcess();
