#pragma once
// The order natives: one per unit command type, each building a command of its type from its arguments
// in the order of the type's argument shape (the parameter kind of the command type table) and handing
// it to the unit's order entry, as the interface and the network hand theirs. The unit alone decides
// whether to run, list or refuse it. A template name argument is resolved first: an unknown name issues
// nothing.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

const SScriptRoutine* GetOrderRoutines(int& nCount);
