#pragma once

// Helpers on 8-bit path texts. Output buffers are the caller's and must hold at least the input's length
// plus one; case is folded for ASCII letters only.

// Folder part including the last "/" or "\"; empty when there is none, the only one is at position 0,
// or the path is null.
void GetPathFolder(const char* szPath, char* szOut);
// 1 when szText ends with szSuffix without regard to case; 0 for a null or empty text or empty suffix.
int PathEndsWithNoCase(const char* szText, const char* szSuffix);
// Upper-cases a-z, turns "\" into "/" and collapses runs of separators; a null or empty path leaves
// szOut untouched.
void NormalizePath(const char* szPath, char* szOut);
// 0 when equal after NormalizePath (or both null or empty), -1 when exactly one is null, else 1.
int ComparePaths(const char* szA, const char* szB);
// Name after the last separator without its extension; empty for a null or empty path or one of 512+
// characters.
void GetFileTitle(const char* szPath, char* szOut);
