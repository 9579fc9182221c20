#pragma once
// Compiled script unit files (.zco): data files of the file system whose data-file header carries the
// unit's GUID, the identity by which the runtime asks for units. Their body is one unit image
// (CZCAsmGen::Read / Write).
#include "enginecore/StdLib/Guid.h"

class CZCAsmGen;

// The GUID in the data-file header of a registered name; the null GUID when the name is unknown, its
// source is gone or its header carries none. A null name counts as the empty name.
SGuid GetFileGuid(const char* szName);
// Reads the unit registered for the GUID into unit. 1 when read; 0 when no file carries the GUID (quiet)
// or its image is refused (reported).
int ReadCompiledScriptFile(CZCAsmGen& unit, const SGuid& guid);
// 1 when the file registered for the GUID begins with a unit's magic and version; 0 otherwise (quiet).
int CheckCompiledScriptHeader(const SGuid& guid);
// CheckCompiledScriptHeader of the GUID of a file name.
int IsCompiledScriptValid(const char* szName);
