#pragma once
// The hook through which the audio layer reports problems (a damaged bank, a wave that does not
// decode, a device that does not open); the engine core installs it. Reports come from the main
// thread and from the pump thread.
#include "platform/report/ReportHook.h"

CPlatformReportHook& AudioReportHook();
