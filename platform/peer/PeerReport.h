#pragma once
// The hook through which the peer layer reports problems (a voice frame that does not decode); the
// engine core installs it.
#include "platform/report/ReportHook.h"

CPlatformReportHook& PeerReportHook();
