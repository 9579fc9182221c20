#pragma once
// Whom the debug console commands act on: the local player's hero, the object under the pointer, or
// the pointed unit falling back to the hero. Each answers null while the debug-command gate is shut, so
// a handler that finds no target does nothing. Main thread only.
#include <cstdint>

class CHero;
class CPlayerInterface;
class CStoreable;

// World units of a terrain square; commands name squares and act at their centres.
constexpr int DEBUG_SQUARE_UNITS = 256;

// nSquares squares in world units plus nOffset (DEBUG_SQUARE_UNITS / 2: a square's centre), saturated at the
// 32-bit range: typed numbers may be anything.
int32_t DebugSquaresToUnits(int nSquares, int nOffset);

// The local player's hero while it is in the world.
CHero* GetDebugHero();
// The object under the pointer when its class has every bit of nClassId.
CStoreable* GetDebugPointedObject(uint32_t nClassId);
// The object under the pointer, else the hero, when of the class.
CStoreable* GetDebugPointedOrHero(uint32_t nClassId);
// The local player's interface while it belongs to the local player's slot (not behind the gate).
CPlayerInterface* GetDebugLocalInterface();
