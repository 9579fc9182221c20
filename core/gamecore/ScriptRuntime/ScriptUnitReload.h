#pragma once
// Exchanging loaded compiled units for recompiled ones while the game runs. A unit counts as changed
// when its file now carries another GUID; the new unit must keep the instance data size and the number
// of states, and then replaces the old one in place: every instance runs the new code with its private
// data and wait counter untouched. Main thread only, never from inside a script call.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringA.h"

class CZarnoCVM;

// Results of a replacement.
constexpr int SCRIPT_UNIT_REPLACED = 1;
constexpr int SCRIPT_UNIT_UNCHANGED = 0;
constexpr int SCRIPT_UNIT_INCOMPATIBLE = -1;
constexpr int SCRIPT_UNIT_UNREADABLE = -2;

// Replaces the unit by the unit in the file szName when the file's GUID differs from the unit's.
int ReplaceScriptUnit(CZarnoCVM* pUnit, const char* szName);
// Registers the unit's file anew (so its header is read again), then ReplaceScriptUnit with it; 0 when
// no file carries the unit's GUID.
int ReloadScriptUnit(CZarnoCVM* pUnit);
// Registers the unit's file anew with the file system (its header is read again); the name, or empty
// when no file carries the unit's GUID.
CSStringA ReregisterScriptUnitFile(CZarnoCVM* pUnit);
// ReloadScriptUnit over every cached unit; how many were replaced.
int ReloadAllChangedScriptUnits();
// For every cached unit whose GUID is listed, ReplaceScriptUnit with the file at the same position;
// how many calls did not answer 0.
int ReloadAllScriptUnits(const CSArray<SGuid>& arrGuids, const CSArray<CSStringA>& arrNames);
