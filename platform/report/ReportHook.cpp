/*
 * Formats a problem message into a fixed buffer and passes it to the installed hook, or to stderr
 * when there is none.
 */
#include "platform/report/ReportHook.h"

#include <algorithm>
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
    int nPrefix = 0;
    if (m_eNaming == LAYER_IN_MESSAGE)
        nPrefix = std::max(0, snprintf(szMessage, sizeof(szMessage), "%s: ", m_szLayer));
    vsnprintf(szMessage + nPrefix, sizeof(szMessage) - size_t(nPrefix), szFormat, args);
    // Loaded once, so a Set(nullptr) on another thread cannot turn the pointer null between the
    // test and the call.
    const PlatformReportFn pfnHook = m_pfnHook.load();
    if (pfnHook)
        pfnHook(szMessage);
    else if (m_eNaming == LAYER_IN_MESSAGE)
        fprintf(stderr, "%s\n", szMessage);
    else
        fprintf(stderr, "%s: %s\n", m_szLayer, szMessage);
}
