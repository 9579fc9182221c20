#include "enginecore/Misc/ErrorReport.h"

#include "enginecore/Misc/DebugLog.h"
#include "platform/audio/AudioReport.h"
#include "platform/gfx/GfxReport.h"
#include "platform/peer/PeerReport.h"
#include "platform/registry/RegistryValue.h"
#include "platform/video/VideoReport.h"
#include "platform/window/MessageBox.h"
#include "platform/x86/X86Report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

ErrorHookFn ErrorHook = DefaultErrorReporter;
const char* s_szErrorFile = nullptr;
int s_nErrorLine = 0;
int s_bEnableLog = 0;
int s_bEnableErrorBox = 0;

namespace {

constexpr const char* INTERNAL_ERROR = "Internal error !";

// Asks whether to go on; No ends the process at once, without clean-up.
void AskToContinue(const char* szFormat, va_list args)
{
    char szMessage[1024];
    if (szFormat)
        std::vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    else
        std::snprintf(szMessage, sizeof(szMessage), "%s", INTERNAL_ERROR);
    // File and message are cut so that the question itself always fits.
    char szText[1024];
    std::snprintf(szText, sizeof(szText), "Critical error at:\n[%.200s][%i]\n%.700s\nContinue with this error ?\n",
                  s_szErrorFile ? s_szErrorFile : "", s_nErrorLine, szMessage);
    if (!ShowYesNoBox("Error!", szText))
        std::_Exit(ERROR_BOX_EXIT_CODE);
}

// Platform layers lie below the engine core: their reports (script faults, damaged settings files,
// sound banks, films and effect programs) join all others here.
void ForwardPlatformReport(const char* szMessage)
{
    REPORT_ERROR("%s", szMessage);
}
[[maybe_unused]] const bool s_bPlatformReportsForwarded =
    (X86ReportHook().Set(&ForwardPlatformReport), SetRegistryReportHook(&ForwardPlatformReport),
     AudioReportHook().Set(&ForwardPlatformReport), VideoReportHook().Set(&ForwardPlatformReport),
     GfxReportHook().Set(&ForwardPlatformReport), PeerReportHook().Set(&ForwardPlatformReport), true);

} // namespace

void DefaultErrorReporter(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    va_list argsForBox;
    va_copy(argsForBox, args);
    AppendDebugLogReport(s_szErrorFile, s_nErrorLine, szFormat, args);
    if (s_bEnableErrorBox)
        AskToContinue(szFormat, argsForBox);
    va_end(argsForBox);
    va_end(args);
}
