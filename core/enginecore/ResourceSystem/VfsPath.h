#pragma once
// Names of the virtual file system and their host paths. Inside the file system a path keeps "\" as
// its separator; it becomes a host path ("/") only where the host is asked. A name taken from data, a
// save or a peer is checked before it is joined to a folder, so it never leaves that folder.
#include "enginecore/StdLib/StringA.h"

// "\" or "/": a name may hold either where a pattern or the host meets it.
inline bool IsVfsSeparator(char c) { return c == '\\' || c == '/'; }
// A copy with a body of its own, safe to hand to another thread (body counts are not atomic).
inline CSStringA PrivateCopy(const CSStringA& strText) { return CSStringA(strText.GetText(), strText.GetLength()); }

// The path with every "\" turned into "/".
CSStringA ToHostPath(const char* szPath);
// The path with every "/" turned into "\".
CSStringA ToVfsPath(const char* szPath);
// szFolder, one "\" when it is not empty and does not end in a separator, then szName.
CSStringA JoinVfsPath(const char* szFolder, const char* szName);
// True for a non-empty relative name that stays below its folder: no leading separator, no drive
// ("C:"), no "." or ".." element, no empty element.
bool IsSafeRelativeName(const char* szName);
// For a name that data gave to be read from the data folders: IsSafeRelativeName, and when it is not
// (and not empty), a report that names it, once per name in the run. Any thread.
bool CheckDataFileName(const char* szName);
