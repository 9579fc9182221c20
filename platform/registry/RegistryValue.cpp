#include "platform/registry/RegistryValue.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<RegistryReportFn> s_pfnReportHook{nullptr};

} // namespace

RegistryReportFn SetRegistryReportHook(RegistryReportFn pfnHook)
{
    return s_pfnReportHook.exchange(pfnHook);
}

void ReportRegistryProblem(const char* szFormat, ...)
{
    char szMessage[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);

    RegistryReportFn pfnHook = s_pfnReportHook.load();
    if (pfnHook)
        pfnHook(szMessage);
    else
        fprintf(stderr, "settings: %s\n", szMessage);
}
