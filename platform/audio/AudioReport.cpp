#include "platform/audio/AudioReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
// Reports come from the main thread and from the pump thread.
std::atomic<AudioReportFn> s_pfnReport{nullptr};
} // namespace

AudioReportFn SetAudioReportHook(AudioReportFn pfnHook)
{
    return s_pfnReport.exchange(pfnHook);
}

void ReportAudioProblem(const char* szFormat, ...)
{
    char szMessage[512];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);
    if (AudioReportFn pfnReport = s_pfnReport.load())
        pfnReport(szMessage);
    else
        std::fprintf(stderr, "audio: %s\n", szMessage);
}
