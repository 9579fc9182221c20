#pragma once
// Host routines bound to the script API by name. Each area that hosts natives (the runtime's own, the
// units', the rules script's, ...) makes one static source with its table, so the API registration binds
// them without knowing their area. Sources must exist before the script API is registered at start-up.
#include "gamecore/ScriptRuntime/NativeTable.h"

#include <vector>

struct SScriptRoutine {
    const char* m_szName;
    SNativeCallback m_callback;
};

using GetScriptRoutinesFn = const SScriptRoutine* (*)(int& nCount);

class CScriptRoutineSource {
public:
    explicit CScriptRoutineSource(GetScriptRoutinesFn pfnGet);
};

// The sources made so far, in the order they were made.
const std::vector<GetScriptRoutinesFn>& GetScriptRoutineSources();
