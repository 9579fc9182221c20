#pragma once
// The hook through which the video layer reports films that do not decode; the engine core installs
// it. Reports come from the owner's thread and from the decoding worker.
#include "platform/report/ReportHook.h"

CPlatformReportHook& VideoReportHook();
