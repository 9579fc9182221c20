#pragma once
// The compiled units that an update archive may bring newer versions of. After a save is loaded, every
// listed unit whose file the update archive serves now is exchanged in place for that file: the saved
// instances keep their data and run the updated code. A unit is known by the GUID its released build
// carries. Main thread only, never from inside a script call.
#include "enginecore/StdLib/Guid.h"

// The archive whose units replace the released ones.
constexpr const char* SCRIPT_UPDATE_ARCHIVE = "WDFiles\\Update16.wd";
constexpr int SCRIPT_UNIT_REFRESH_COUNT = 32;

// The path and the released GUID of entry nIndex (0 .. SCRIPT_UNIT_REFRESH_COUNT - 1) of the list.
const char* GetScriptUnitRefreshPath(int nIndex);
SGuid GetScriptUnitRefreshGuid(int nIndex);
// Replaces every cached unit of the list whose file the update archive holds by that file; how many
// replacements were tried (refusals included).
int RefreshUpdatedScriptUnits();
