#pragma once
// The host routines bound to the script API: routine names of ScriptApi.txt with their callbacks. To give
// a native its routine, add one row to the table in ScriptApiRoutines.cpp; the registration checks that
// the routine takes as many argument words as the native's declaration. The format natives' routines are
// made from one pattern per family (ScriptFormatNatives.h) and found by name there.
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"

// The bound routines and their count.
const SScriptRoutine* GetScriptRoutines(int& nCount);
// The routine of that name; null when it is not bound.
const SNativeCallback* FindScriptRoutine(const char* szName);
