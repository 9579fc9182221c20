#include "enginecore/Misc/ErrorReport.h"

#include <cstdarg>
#include <cstdio>

ErrorHookFn ErrorHook = DefaultErrorReporter;
const char* s_szErrorFile = nullptr;
int s_nErrorLine = 0;
int s_bEnableLog = 0;
int s_bEnableErrorBox = 0;

void DefaultErrorReporter(const char* szFormat, ...)
{
    if (!s_bEnableLog && !s_bEnableErrorBox)
        return;
    std::fprintf(stderr, "\n ERROR AT : [%s][%i]: ", s_szErrorFile ? s_szErrorFile : "", s_nErrorLine);
    if (!szFormat) {
        std::fputs("Internal error !", stderr);
        return;
    }
    va_list args;
    va_start(args, szFormat);
    std::vfprintf(stderr, szFormat, args);
    va_end(args);
}
