#pragma once
// The natives through which a unit's script checks and uses gates and mounts and turns the unit's look
// aside: whether a gate may be used and its use, the place from which a mount is got onto and whether it
// is in reach, whether a side is free to get off to, and the look offsets. Each checks that its object
// is a live fighting unit first; the gate and the mount they name are checked as well.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitMountRoutines(int& nCount);
