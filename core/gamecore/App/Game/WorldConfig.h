#pragma once
// The presentation settings of a running game that belong to the session (scripts set them and saves
// keep them): the horizon (a file of distant scenery objects, a pentagram command, a fade), an override
// of the engine's view distance in per cent, and the world configuration: the eleven sky-box texture
// names and the day-state keys, blended in from the previous configuration over a number of ticks.
// Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/InterpDayState.h"

class CSArchive;

constexpr int SKY_NAME_COUNT = 11;
constexpr int32_t VIEW_DISTANCE_NO_OVERRIDE = -100;

struct SWorldConfig {
    CSArray<CSStringA> m_arrSkyNames;
    CSArray<CInterpDayState> m_arrDayStateKeys;
    int32_t m_anWords[3] = {};

    // Eleven empty sky names, no keys, zero words.
    void Reset();
};

struct SHorizonState {
    CSStringA m_strRequested;
    CSStringA m_strLoaded;
    CSStringA m_strPentagram;
    int32_t m_nPentagramFirst = 20;
    int32_t m_nPentagramSecond = 6;
    int32_t m_nFadePercent = 0;
    float m_fSavedViewDistance = float(VIEW_DISTANCE_NO_OVERRIDE);
    int32_t m_nViewDistancePercent = VIEW_DISTANCE_NO_OVERRIDE;
    SWorldConfig m_current;
    SWorldConfig m_previous;
    int32_t m_bSkyNamesValid = 0;
    int32_t m_bDayStateKeysValid = 0;
    int32_t m_nSkyBlendTotal = 0;
    int32_t m_nSkyBlendRemaining = 0;
    int32_t m_nDayStateBlendTotal = 0;
    int32_t m_nDayStateBlendRemaining = 0;
};

SHorizonState& GetHorizonState();

// A configuration's day-state keys as files and saves store them: a count, a growth step, then each key
// in the day state's own order. The read refuses more keys than any configuration holds.
bool ReadDayStateKeys(CSArchive& archive, CSArray<CInterpDayState>& arrKeys);
bool WriteDayStateKeys(CSArchive& archive, const CSArray<CInterpDayState>& arrKeys);

// Asks for the horizon objects of a file (an empty or missing name clears it); bKeepRequest leaves the
// requested name alone (a level change showing its own horizon).
void SetLevelHorizon(bool bKeepRequest, const char* szName);
void ReloadHorizon();
void ClearHorizonState(bool bClearNames);
// Switches the horizon objects on or off (graphics option); 0 in the menu scene.
int SetHorizonEnabled(bool bEnabled);
// "first second command": the two numbers and the rest go to the horizon; an empty text ends the fade.
void SetHorizonPentagram(const char* szText);
void SetHorizonFade(int32_t nPercent);
// Overrides the view distance with a percentage (>= -99); below that ends the override.
void SetViewDistancePercent(int32_t nPercent);
// True while a script's percentage holds the view distance.
bool IsViewDistanceOverrideActive();
// The view distance setting the engine gets back when the override ends; nothing without an override.
void SetViewDistanceAfterOverride(float fValue);
// Reads a world configuration file and applies its day-state keys and/or sky names, blending from the
// previous ones over nTransitionTicks when some were applied before. A missing file changes nothing.
void LoadWorldConfig(const char* szFile, bool bKeys, bool bNames, int32_t nTransitionTicks);
// One turn of the running blends; true when the sky-name blend ended (the sky box is applied again).
bool CountDownWorldConfigBlends();
// Back to the start state (no horizon, no override, empty configurations); an active view-distance
// override gives the engine its own value back.
void ResetHorizonAndWorldConfig();
