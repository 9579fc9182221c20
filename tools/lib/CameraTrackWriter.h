#pragma once
// Writes camera track files ("CameraTracks\*"), for test fixtures and for the demo's flight.
#include "core/gamecore/Graph/CameraTrackFile.h"

#include <cstdint>
#include <vector>

// A key at tick fTime with nTicks positions and directions, gliding linearly from (from) to (to); the
// pause bits all clear.
CInterpCamera MakeCameraTrackKey(float fTime, int nTicks, const c_VECTOR& vFromPosition, const c_VECTOR& vToPosition,
                                 const c_VECTOR& vFromDirection, const c_VECTOR& vToDirection);
// An event of the track's cut-scene: name, start and end tick, the event word.
CCutsceneMeshData MakeCutsceneEvent(const char* szName, uint32_t nStart, uint32_t nEnd, uint32_t nWord);
// The file's bytes.
bool WriteCameraTrackContent(const SCameraTrackFile& track, std::vector<uint8_t>& arrOut);
bool WriteCameraTrackHostFile(const char* szHostPath, const SCameraTrackFile& track);
// The demo's flight: 120 ticks over the west level's patrol ground with two subtitles and a blend of the
// time of day from morning to noon.
SCameraTrackFile MakeDemoCameraTrack();
// The conversation camera's track: 90 ticks drifting past a speaker, relative to the speaker.
SCameraTrackFile MakeDemoSpeakerTrack();
