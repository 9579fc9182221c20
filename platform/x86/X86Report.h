#pragma once
// The hook through which the script emulator reports faults of script code and problems of its own
// set-up; the engine core installs it.
#include "platform/report/ReportHook.h"

CPlatformReportHook& X86ReportHook();
