#include "platform/report/ReportHook.h"

#include <cstdio>

void CPlatformReportHook::Report(const char* szFormat, ...) const
{
    va_list args;
    va_start(args, szFormat);
    ReportV(szFormat, args);
    va_end(args);
}

void CPlatformReportHook::ReportV(const char* szFormat, va_list args) const
{
    char szMessage[1024];
    vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    const PlatformReportFn pfnHook = m_pfnHook.load();
    if (pfnHook)
        pfnHook(szMessage);
    else
        fprintf(stderr, "%s: %s\n", m_szLayer, szMessage);
}
