#pragma once
// Replaces a platform layer's report hook for its lifetime and keeps every message, so a platform test
// can check that a problem was reported without linking the engine core.
#include "platform/report/ReportHook.h"

#include <string>
#include <vector>

class CPlatformReportCapture {
public:
    explicit CPlatformReportCapture(CPlatformReportHook& hook) : m_hook(hook), m_pfnPrevious(hook.Set(Record))
    {
        Messages().clear();
    }
    ~CPlatformReportCapture() { m_hook.Set(m_pfnPrevious); }
    CPlatformReportCapture(const CPlatformReportCapture&) = delete;
    CPlatformReportCapture& operator=(const CPlatformReportCapture&) = delete;

    const std::vector<std::string>& Reports() const { return Messages(); }
    size_t Count() const { return Messages().size(); }
    // True when some message contains szText.
    bool Contains(const char* szText) const
    {
        for (const std::string& strMessage : Messages())
            if (strMessage.find(szText) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_arrMessages;
        return s_arrMessages;
    }
    static void Record(const char* szMessage) { Messages().push_back(szMessage); }

    CPlatformReportHook& m_hook;
    PlatformReportFn m_pfnPrevious;
};
