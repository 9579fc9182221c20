#pragma once
// Shared by the fuzz targets: reports of bad input are expected by the thousand and dropped; only a
// crash or a sanitizer finding counts.
#include "enginecore/Misc/ErrorReport.h"

inline void IgnoreFuzzReport(const char*, ...) {}
