#pragma once
// The natives through which scripts ask a unit what it carries and what it can do with it: equipment by
// index and by place, weapons by index and by hand, the magic club and magic points, timed effects, the
// unit's template record, stats block and template flag bits, whether its weapons are drawn, and what the
// hand weapon's ammunition makes of it. They change nothing but the timed effects. Each checks that its
// object is a live fighting unit first.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetUnitQueryRoutines(int& nCount);
