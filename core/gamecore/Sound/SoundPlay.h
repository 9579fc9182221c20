#pragma once
// The operations through which the game makes sound: a one-shot cue at an object, at a point or
// without a place; a looped cue at an object; interface cues; stopping, pausing and asking about cues.
// Each applies the distance rule and creates a playing instance (SoundInstance.h). The listener and
// the 3D placement of every instance live here too. Main thread only.
#include "gamecore/Sound/SoundInstance.h"

class CGameSoundObject;
class CWave;

namespace XACT {
// The default play parameters (interface plays and the game's default plays use them).
SWavePlayParams GetDefaultPlayParams();

// 0 when the sound is too far, else 1 (also when nothing plays for another reason).
int PlayNormalWave(CWave* pWave, CGameSoundObject* pEmitter, int x, int y, int z, int nSlot, SWavePlayParams params);
int PlayWaveAtObject(CWave* pWave, CGameSoundObject* pEmitter, int nSlot, const SWavePlayParams& params);
int PlayWaveAtPosition(CWave* pWave, int x, int y, int z, int nSlot, const SWavePlayParams& params);
// 0 when too far or a copy of the cue already plays at the emitter, else 1; FX slot.
int PlayLoopedWave(CWave* pWave, CGameSoundObject* pEmitter, SWavePlayParams params);
int PlayInterfaceWave(CWave* pWave);
int PlayLoopedInterfaceWave(CWave* pWave);
void StopLoopedInterface(CWave* pWave);
// Stops and removes every instance of the reference.
void StopWave(CWave* pWave);
void StopAllWaves();
// Stops and removes every instance without an emitter.
void StopPlacelessWaves();
// 1 pauses every instance but interface sounds, 0 resumes them; repeats do nothing.
void PauseAllWaves(int bPause);
bool IsPaused();
int IsWavePlaying(CWave* pWave);

// Listener from an integer position and front and top vectors.
void SetListener(int x, int y, int z, const float afFront[3], const float afTop[3]);
void GetListenerPosition(int& x, int& y, int& z);
const float* GetListenerFront();
const float* GetListenerTop();
// Places a positional instance's cue.
void Apply3D(WAVESound& sound);
// Back to the start state (the listener at the origin facing +z, nothing paused).
void ResetPlayState();
} // namespace XACT
