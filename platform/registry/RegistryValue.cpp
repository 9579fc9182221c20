/*
 * Keeps one report hook for the whole settings layer, so a hook set here receives the problems
 * reported afterwards from any hive.
 */
#include "platform/registry/RegistryValue.h"

#include "platform/report/ReportHook.h"

namespace {

CPlatformReportHook s_reportHook("settings");

} // namespace

RegistryReportFn SetRegistryReportHook(RegistryReportFn pfnHook)
{
    return s_reportHook.Set(pfnHook);
}

void ReportRegistryProblem(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    s_reportHook.ReportV(szFormat, args);
    va_end(args);
}
