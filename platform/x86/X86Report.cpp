#include "platform/x86/X86Report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<X86ReportFn> s_pfnReportHook{nullptr};

} // namespace

X86ReportFn SetX86ReportHook(X86ReportFn pfnHook)
{
    return s_pfnReportHook.exchange(pfnHook);
}

void ReportX86Problem(const char* szFormat, ...)
{
    char szMessage[1024];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);

    X86ReportFn pfnHook = s_pfnReportHook.load();
    if (pfnHook)
        pfnHook(szMessage);
    else
        fprintf(stderr, "script emulator: %s\n", szMessage);
}
