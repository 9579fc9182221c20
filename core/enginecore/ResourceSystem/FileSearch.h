#pragma once
// Wildcard searches over the name registry. The operations are members of CFileManager (FindFirst,
// FindNext, FindClose, MakeTempFileName) and MatchWildcard, all declared in FileManager.h; this header
// only gathers what a searching caller needs.
#include "enginecore/ResourceSystem/FileManager.h"

// The font cache's temporary-name pattern.
constexpr const char* FONT_CACHE_PATTERN = "FontsCache\\????????.tmp";
