/*
 * Gives its callers one shared hook, built on the first call.
 */
#include "platform/video/VideoReport.h"

CPlatformReportHook& VideoReportHook()
{
    static CPlatformReportHook s_hook("Video", CPlatformReportHook::LAYER_IN_MESSAGE);
    return s_hook;
}
