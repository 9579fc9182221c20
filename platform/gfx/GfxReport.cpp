/*
 * Builds the report hook on the first call and returns that same one.
 */
#include "platform/gfx/GfxReport.h"

CPlatformReportHook& GfxReportHook()
{
    static CPlatformReportHook s_hook("graphics device");
    return s_hook;
}
