#pragma once
// Helpers shared by the settings store tests.
#include "platform/registry/RegistryValue.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Whole files as text, for looking at what a hive wrote and for writing hives by hand.
inline std::string ReadTextFile(const std::string& strFile)
{
    std::ifstream file(strFile, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteTextFile(const std::string& strFile, const std::string& strText)
{
    std::ofstream(strFile, std::ios::binary) << strText;
}

// Records the settings store's problem reports for its lifetime.
class CRegistryReportCapture {
public:
    CRegistryReportCapture() : m_pfnPrevious(SetRegistryReportHook(Record)) { Reports().clear(); }
    ~CRegistryReportCapture() { SetRegistryReportHook(m_pfnPrevious); }
    CRegistryReportCapture(const CRegistryReportCapture&) = delete;
    CRegistryReportCapture& operator=(const CRegistryReportCapture&) = delete;

    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> s_arrReports;
        return s_arrReports;
    }

private:
    static void Record(const char* szMessage) { Reports().push_back(szMessage); }

    RegistryReportFn m_pfnPrevious;
};
