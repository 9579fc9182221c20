#include "enginecore/StdLib/Object.h"

void CSObject::Load(CSArchive&) {}

void CSObject::Store(CSArchive&) {}
