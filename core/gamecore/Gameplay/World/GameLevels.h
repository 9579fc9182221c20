#pragma once
// The levels of the running game, in level-number order, and the current level (the one the camera
// and the local player are in). The session owns the levels: it opens them, loads and unloads their
// data and runs their per-turn update; the world asks it for the array and tells it of loads and
// unloads.
#include "enginecore/StdLib/Array.h"

class CWorld;

CArray<CWorld*>& GetGameLevels();
CWorld* GetCurrentLevel();
void SetCurrentLevel(CWorld* pLevel);
// Opens the level file as the next level and links every level with its neighbours; null (reported)
// when the file does not exist or cannot be read.
CWorld* OpenGameLevel(const char* szPath);
// Deletes every level (at the end of a game).
void FreeGameLevels();
// A level's data was loaded (bFirst: for the first time) or goes away: every level's objects hear it.
void GameLevelLoaded(CWorld* pLevel, bool bFirst);
void GameLevelRemoved(CWorld* pLevel);
// One world turn of every loaded level in index order; the number of objects updated.
int UpdateGameLevels();
