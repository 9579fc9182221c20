#pragma once
// The game's sound as the rest of the game reaches it: one interface and one global pointer. The sound
// subsystem installs its own implementation from the start; tests and tools swap in another. It starts
// and stops sound with the registry settings, runs the per-tick update (listener at the camera, or at
// the hero while there is none; delayed waves; the reverb environment; the sound packs of the objects
// near the listener) and offers the play helpers scripts, objects and the console use. It sits on the
// game floor so that every game folder may play sounds. Main thread only.
#include <cstdint>

class CSArchive;
class CGameSoundObject;
class CSoundPacksSet;
struct SSoundPackState;

// The play mode of sounds a script starts without one.
constexpr int SCRIPT_WAVE_MODE = 2;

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
    virtual int PlayNamedWaveAtObject(const char* szName, CGameSoundObject* pObject, int nMin, int nMax, int nSlot) = 0;
    // A cue at an object that the caller keeps track of: an id (0 when nothing played) by which it asks
    // whether the cue still plays and stops it. The sound holds the cue until the caller releases the id.
    virtual uint32_t PlayCueAtObject(const char* szName, CGameSoundObject* pObject, int nMin, int nMax, int nSlot) = 0;
    virtual bool IsCuePlaying(uint32_t nCue) = 0;
    // Stops every instance of the cue; the id stays held.
    virtual void StopCue(uint32_t nCue) = 0;
    virtual void ReleaseCue(uint32_t nCue) = 0;
    // A cue at a point of the world (world units) with distances; 1 when played.
    virtual int PlayNamedWaveAtPosition(const char* szName, int x, int y, int z, int nMin, int nMax, int nSlot) = 0;
    // Drops the delayed waves not yet started.
    virtual void ClearDelayedWaves() = 0;
    // Script-forced reverb environment (-1 none).
    virtual void SetScriptEnvironment(int nEnvironment) = 0;
    virtual int GetScriptEnvironment() = 0;
    // Object sounds. The sound-pack set of a params id (counted: one use per object that holds it; none
    // for id 0) and its release (the pointer is cleared).
    virtual CSoundPacksSet* AcquireSoundPacksSet(uint32_t nParamsId) = 0;
    virtual void ReleaseSoundPacksSet(CSoundPacksSet*& pSet) = 0;
    // Whether the state's set has a sound in the slot, and a request for it (bLoop: it plays on while
    // requested); a request for a slot without sound does nothing, else the next object-sound scan
    // runs at once.
    virtual bool HasPackSound(const SSoundPackState& state, int nSlot) = 0;
    virtual void RequestPackSound(int nSlot, SSoundPackState& state, bool bLoop) = 0;
    // Game-state records: the delayed waves and the script-forced environment.
    virtual void SaveState(CSArchive& archive) = 0;
    virtual bool LoadState(CSArchive& archive) = 0;
};

// The installed sound (the subsystem's own unless swapped); SetGameSound returns the previous one
// (null: back to the subsystem's own).
IGameSound& GetGameSound();
IGameSound* SetGameSound(IGameSound* pSound);
