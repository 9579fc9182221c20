#pragma once
// The levels of the running game, indexed by level slot (empty slots hold null), and the current level
// (the one the camera and the local player are in). The session owns the levels: it opens them, loads
// and unloads their data and runs their per-turn update; the world asks it for the array and tells it
// of loads and unloads.
#include "enginecore/StdLib/Array.h"

#include <cstdint>

class CWorld;

// Level slots are numbered 0..MAX_LEVEL_SLOTS - 1.
constexpr int MAX_LEVEL_SLOTS = 0x8000;

CArray<CWorld*>& GetGameLevels();
CWorld* GetCurrentLevel();
void SetCurrentLevel(CWorld* pLevel);
// Opens the level file into slot nSlot (the level takes the slot's number) and links every level with
// its neighbours. Null when the slot already holds a level (nothing changes), and, reported, when the
// slot is outside 0..32767 or the file does not exist or cannot be read.
CWorld* OpenGameLevel(const char* szPath, int nSlot);
// Deletes every level (at the end of a game).
void FreeGameLevels();
// The levels a saved game's read makes are noted while it runs: a refused read leaves some that never
// reached the game's list (a neighbour's link is read before the list names it), with no other owner.
// A level that goes is forgotten. Ending the noting with bAdopt puts the noted levels the list lacks
// into it, so that the game's end frees them with the rest.
void BeginNotingReadLevels();
void NoteReadLevel(CWorld* pLevel);
void ForgetReadLevel(CWorld* pLevel);
void EndNotingReadLevels(bool bAdopt);
// The levels option of the running game: a number the session keeps for its levels and saves with the
// game; 0 until set, and again after a game ends. The levels give it no meaning of their own yet.
int32_t GetLevelsOption();
void SetLevelsOption(int32_t nValue);
// A level's data was loaded (bFirst: for the first time) or goes away: every level's objects hear it.
void GameLevelLoaded(CWorld* pLevel, bool bFirst);
void GameLevelRemoved(CWorld* pLevel);
// Forgets what the players know of the map: every level's explored map is reset (nothing seen) and
// the signs players placed go; object and script signs stay.
void ResetMapKnowledge();
// One world turn of every loaded level in slot order; the number of objects updated.
int UpdateGameLevels();
