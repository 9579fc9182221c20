#pragma once
// The two ambience channels: looped environment cues (wind, crowds, birds) around the listener that
// scripts switch and fade. Each channel fades its level toward a target, plays its cue as a looped
// Environment instance placed at the listener plus an offset turned with the camera, and changes cue
// only once the old loop no longer plays. Main thread only.
#include <cstdint>

constexpr int AMBIENCE_CHANNELS = 2;

// Script natives: the wanted cue, the on/off percentage (0..100) and the target level (0..255).
void SetAmbience(int nChannel, const char* szCue, int nPercent, float fTargetLevel);
// Once per sound update, at the listener with the camera's direction byte.
void UpdateAmbience(int x, int y, int z, uint8_t nDirection, bool bInteriorLevel, bool bHeroInHouse);
// The channel's level and whether its loop plays (tests, the debug overlay).
float GetAmbienceLevel(int nChannel);
bool IsAmbiencePlaying(int nChannel);
// Releases both instances and forgets the channels' cues and levels (shutdown).
void ResetAmbience();
