#pragma once
// The game's sound as the rest of the game reaches it: one interface and one global pointer. The
// sound subsystem's own implementation (CGameSound) is installed from the start; tests and tools swap
// in another. It starts and stops sound with the registry settings, runs the per-tick update
// (listener at the camera, or at the hero while there is none; delayed waves; the reverb environment;
// the sound packs of the objects near the listener), reacts to level changes and offers the play
// helpers scripts, objects and the console use. Main thread only.
#include "gamecore/Sound/MusicTrack.h"

#include <cstdint>

class CSArchive;
class CStoreable;
class CWave;
class CWorld;

class IGameSound {
public:
    virtual ~IGameSound() = default;
    // Reads the Sound settings and starts the engine and audio capture; false on failure.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    // Once per tick (and from the render step while no game runs or it is paused).
    virtual void Update() = 0;
    // Once per rendered frame: the engine's frame work.
    virtual void UpdateFrame() = 0;
    // A game ended: every sound stops, the script-forced environment is cleared.
    virtual void StopAllGameSounds() = 0;
    // Plays a cue without a place now (delay below 1) or after nDelay turns; 1.
    virtual int PlayNamedWave(int nSlot, const char* szName, int nDelay) = 0;
    // A cue at an object with distances; 1 when played.
    virtual int PlayNamedWaveAtObject(const char* szName, CStoreable* pObject, int nMin, int nMax, int nSlot) = 0;
    // Script-forced reverb environment (-1 none).
    virtual void SetScriptEnvironment(int nEnvironment) = 0;
    virtual int GetScriptEnvironment() = 0;
    // Game-state records: the delayed waves and the script-forced environment.
    virtual void SaveState(CSArchive& archive) = 0;
    virtual bool LoadState(CSArchive& archive) = 0;
};

// The installed sound (the subsystem's own unless swapped); SetGameSound returns the previous one
// (null: back to the subsystem's own).
IGameSound& GetGameSound();
IGameSound* SetGameSound(IGameSound* pSound);

// The object that sounds for an object: a mount's rider, a carried object's holder (none when the
// holder counts it as its own part), the object itself; none for anything else.
CStoreable* ResolveSoundEmitter(CStoreable* pObject);
// After the current level changed: sounds whose emitter or point is no longer in reach stop, points
// move into the new level's frame (nothing changes with bKeep); without a new level all sounds stop.
// The object-sound scan runs at the next update, over the radius the loaded levels' sounds reach.
void UpdateLevelSounds(CWorld* pPrevious, CWorld* pCurrent, bool bKeep);
// Before a level is dropped: sounds of its objects (and of emitters gone) stop; placeless ones stay;
// the object-sound scan's radius leaves the level out.
void StopLevelSounds(CWorld* pLevel);

// The shell's calls (the per-frame UpdateMusicRequest is in MusicTrack.h).
bool InitGameSound();
void ShutdownGameSound();
void UpdateGameSound();
