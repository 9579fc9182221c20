#pragma once
// The time of day as the player sees it: each world frame blends the day-state keys of the current level
// (or of the world configuration) at the time of day and hands the colours, the fog, the sun and moon,
// rain, snow and wind to the level manager and its sky box; the sky box's textures follow the level's or
// the configuration's sky texture names. The inputs come from the game through the presentation host.
// Main thread only.
#include "gamecore/Session/PresentationWorld.h"

// The day-state values of one frame, kept for the run summary and tests.
struct SDayStateFrame {
    // Time of day in 256ths; dawn and dusk in 256ths (integer).
    float m_fTime = 0.0f;
    int m_nDawn = 0;
    int m_nDusk = 0;
    // Sun azimuth and elevation before the level manager's conversion (1/255 of a turn).
    float m_fSunAzimuth = 0.0f;
    float m_fSunElevation = 0.0f;
    float m_fDayAmount = 0.0f;
    float m_fMoonAmount = 0.0f;
    // Frames that ran the step.
    int m_nSteps = 0;
};

// Sun position of time t between dawn K and dusk J (256ths): night curves before dawn and after dusk.
void ComputeSunAngles(float t, int K, int J, float& fAzimuth, float& fElevation);
// 1 by day, 0 by night, ramped across a band of nTwilight 256ths centred on dawn and on dusk.
float ComputeDayAmount(float t, int K, int J, int nTwilight);

// Per world frame: blends the keys at the time of day and applies them. Nothing without a current level.
void UpdateDayState();
// Gives the level's sky box the textures of the current sky names (a list other than eleven names is
// reported and changes nothing). Nothing until the engine subsystems have started.
void ApplySkyBoxDayState();
// The engine subsystems started (the sky's effect and textures can load) or were released.
void SetSkyBoxDayStateReady(bool bReady);
const SDayStateFrame& GetLastDayStateFrame();

// Console handlers. "start end": the level fog (start -1 or end 0: fog off); 1 when two numbers were read.
int CmdSetFog(const char* szText);
// Whether the day-state keys give the fog (1) or the fog stays off (0).
void CmdSetFogFromDayState(int nValue);
// "r g b" in 0..255: the level fog colour; 1 when three numbers were read.
int CmdSetColour(const char* szText);
