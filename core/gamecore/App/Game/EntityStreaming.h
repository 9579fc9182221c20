#pragma once
// Which world objects the game frame draws and which keep their scene entities. Every frame the
// streaming tick runs the prefetch pass (objects just beyond the view get entities before they come
// into sight) and the release pass (far objects lose them) when their tick countdowns expire; then the
// visible-object pass adds the entities of the objects in the cells the camera sees, nearest and
// smallest first. A game start preloads what the first frame shows. Units and dropped equipment are
// drawn as character meshes, other objects through their entity holders; releasing a drawn entity
// never touches what the game logic keeps. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CStoreable;
class CWorld;
struct SCharacterMesh;

// A rectangle of object cells of one level (inclusive bounds).
struct SCellRect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct SEntityStreamingState {
    int32_t m_nLastTick = 0;
    int32_t m_nPrefetchCountdown = 0;
    int32_t m_nReleaseCountdown = 0;
    // While above 0 the visible-object pass makes no entities for objects out of sight.
    int32_t m_nLoadHold = 0;
    // Passes run and entities made or released by them, since start-up.
    int m_nPrefetchPasses = 0;
    int m_nReleasePasses = 0;
    int m_nPrefetched = 0;
    int m_nReleased = 0;
};

// Units and dropped equipment are drawn as their character meshes; other objects have none (null).
SCharacterMesh* GetDrawnCharacterMesh(CStoreable* pObject);
// Where a fallen body lies: the hips of its rag doll while the object is dead, has one and is not hidden;
// false (out untouched) otherwise.
bool GetFallenBodyHips(CStoreable* pObject, int32_t (&out)[3]);
// Where a character is drawn: its engine position and its model's rotation angles in radians, yaw (about
// the vertical), pitch and roll, from the object's direction bytes (a unit's as it asks to be drawn: a
// ridden or steered mount follows its controller between turns).
void GetCharacterPlacement(const CStoreable& object, c_VECTOR& position, float (&afAngles)[3]);

// A unit that goes hidden (its slot-8 weapon drawn) of the local hero's own party is not drawn while the
// hero's sight does not reach it, unless its action state shows it (25, 26).
bool IsHiddenFromLocalHero(CStoreable* pObject, CStoreable* pLocalHero);

SEntityStreamingState& GetEntityStreamingState();
// Back to the start values: the first prefetch after four intervals, the first release after two, no
// out-of-sight entities for two prefetch intervals.
void ResetEntityStreaming();

// The cells of a level the camera sees, grown by nMargin cells on each side; false when the level has
// no terrain or the view does not reach it.
bool GetVisibleCellRect(SCellRect& out, const CWorld* pLevel, int nMargin);
// A radius of engine units in world units, rounded up to whole cells.
int CellRoundedRadius(float fEngineUnits);

// Once per frame: the prefetch and release passes when due (at most 15 ticks counted per frame).
void StreamEntitiesTick();
void PrefetchEntities();
void ReleaseFarEntities();
// Once per frame after the streaming tick: the entities of the visible objects go to the frame.
// Returns the characters added.
int AddVisibleObjects();
// Before the first frame of a game: makes the entities of the near visible objects at once; with bWait
// it waits (bounded) until the mesh loader's queue is empty.
void PreloadVisibleObjects(int bWait);
// After a world was entered (a game started or loaded): streaming starts afresh, the hero camera is
// placed (behind the hero with bTurnBehind) and the near objects' models are made before the first frame.
// Without a game camera yet, the first frame that has one does it (FinishPendingWorldView).
void PrepareWorldView(int bTurnBehind);
void FinishPendingWorldView();
