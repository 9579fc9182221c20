#pragma once
// The sound subsystem's side of the game's sound (the interface the game calls is on the game floor): its
// own implementation (CGameSound), the level-change reactions and the shell's calls.
#include "gamecore/Session/GameSound.h"
#include "gamecore/Sound/MusicTrack.h"

class CWorld;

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
