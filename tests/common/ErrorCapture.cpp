#include "common/ErrorCapture.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstdarg>
#include <cstdio>

namespace {
thread_local CErrorCapture* s_pActive = nullptr;
}

CErrorCapture::CErrorCapture() : m_pPreviousHook(ErrorHook)
{
    s_pActive = this;
    ErrorHook = &CErrorCapture::Hook;
}

CErrorCapture::~CErrorCapture()
{
    ErrorHook = m_pPreviousHook;
    s_pActive = nullptr;
}

bool CErrorCapture::Contains(const char* szText) const
{
    for (const std::string& strReport : m_arrReports)
        if (strReport.find(szText) != std::string::npos)
            return true;
    return false;
}

void CErrorCapture::Hook(const char* szFormat, ...)
{
    if (!s_pActive)
        return;
    char szText[2048] = "";
    if (szFormat) {
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szText, sizeof(szText), szFormat, args);
        va_end(args);
    }
    s_pActive->m_arrReports.emplace_back(szText);
}
