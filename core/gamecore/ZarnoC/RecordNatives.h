#pragma once
// The global natives that read parameter records by template name (class tests, the flags word, word 10
// of storeables), compare points of two levels, test a point against a level's border, and print an
// object for debugging. An unknown or null name gives 0.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetRecordRoutines(int& nCount);
