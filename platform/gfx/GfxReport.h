#pragma once
// The hook through which the graphics device reports effect programs that fail where nobody asks (a
// program links at its first draw); the engine core installs it. Reports come from the context's thread.
#include "platform/report/ReportHook.h"

CPlatformReportHook& GfxReportHook();
