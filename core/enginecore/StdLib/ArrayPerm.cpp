#include "enginecore/StdLib/ArrayPerm.h"

bool s_bArrayArena = false;
