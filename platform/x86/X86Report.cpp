/*
 * Hands every caller the same hook, built on first use.
 */
#include "platform/x86/X86Report.h"

CPlatformReportHook& X86ReportHook()
{
    static CPlatformReportHook s_hook("script emulator");
    return s_hook;
}
