#pragma once
// The cut-scene of a camera track: the track's events turned into models and particle effects shown
// between two ticks (CutsceneMesh.h), sounds started at a tick, subtitles
// shown on the screen display between two ticks, and keys that set or blend a time-of-day override.
// Built when a track plays with its cut-scene, advanced with the track's ticks, cleared when the track
// stops, and saved with the camera block. One cut-scene at a time; main thread only.
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Graph/CameraTrackFile.h"

#include <vector>

class CSStream;
struct CCutsceneMesh;

enum ECutsceneEventKind {
    CUTSCENE_EVENT_IGNORED,
    CUTSCENE_EVENT_SOUND,
    CUTSCENE_EVENT_SUBTITLE,
    CUTSCENE_EVENT_DAYTIME,
    CUTSCENE_EVENT_MESH,
};

struct CCutsceneWave {
    CSStringA m_strCue;
    int32_t m_nTick = 0;
};

struct CCutsceneSubtitle {
    CSStringW m_strText;
    int32_t m_nStart = 0;
    // First tick no longer shown; 0x7FFFFFFF for open.
    int32_t m_nEnd = 0;
    // Non-zero: screen display line 2, else line 3.
    int32_t m_nLine = 0;
};

struct CCutsceneSetDayTime {
    // -1 (sets nothing) .. 255, in 256ths of a day.
    int32_t m_nValue = 0;
    int32_t m_nTick = 0;
    // 0 sets the time at the tick, 1 blends toward it from the previous key.
    int32_t m_bBlend = 0;
};

// The kind an event's name gives it.
ECutsceneEventKind GetCutsceneEventKind(const char* szName);
// A sound event's cue: the name without folder and extension; "XXXDefault" for an empty one.
CSStringA MakeCutsceneCueName(const char* szName);
// True for "daytime %d" (bBlend 0) and "daytimeto %d" (bBlend 1).
bool ParseDayTimeEvent(const char* szName, int& nValue, int& bBlend);

// Clears the cut-scene, then builds it from the events; szModelFolder is the folder of mesh events.
void BuildCutsceneFromTrack(const std::vector<CCutsceneMeshData>& arrEvents, const CSStringA& strModelFolder);
// Applies a track tick: meshes, sounds, subtitles and the time of day of that tick; the same tick twice does
// nothing the second time.
void TickCutscene(int nTick);
void ClearCutscene();
// The world's show/hide pass: every mesh's entity made again (bShow) or dropped.
void ShowCutsceneMeshes(bool bShow);
// The cut-scene state in the save game's camera block; false on a damaged block, which leaves the
// cut-scene as it was. bMakeMeshes: the meshes' entities are made again and placed; otherwise only
// their records come back (for a cut-scene about to be cleared).
bool StoreCutsceneState(CSStream& stream);
bool RestoreCutsceneState(CSStream& stream, bool bMakeMeshes = true);

// The time-of-day override the day state uses while it is not negative (256ths of a day).
float GetTimeOfDayOverride();
// What the cut-scene holds (for the run summary and tests).
const std::vector<CCutsceneMesh>& GetCutsceneMeshes();
const std::vector<CCutsceneWave>& GetCutsceneWaves();
const std::vector<CCutsceneSubtitle>& GetCutsceneSubtitles();
const std::vector<CCutsceneSetDayTime>& GetCutsceneDayTimes();
// Subtitles shown, and the last time of day a cut-scene set (negative: none), since start-up.
int GetCutsceneSubtitlesShown();
// Meshes that came into view since start-up.
int GetCutsceneMeshesShown();
float GetLastCutsceneDayTime();
