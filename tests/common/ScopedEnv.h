#pragma once
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets an environment variable for a scope (unsets it for a null value) and restores it afterwards.
// The time zone is re-read both times, so TZ can be set this way too.
class CScopedEnv {
public:
    CScopedEnv(const char* szName, const char* szValue) : m_strName(szName)
    {
        if (const char* szOld = std::getenv(szName))
            m_strOld = szOld;
        Set(szValue);
    }
    ~CScopedEnv() { Set(m_strOld ? m_strOld->c_str() : nullptr); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    void Set(const char* szValue)
    {
        if (szValue)
            setenv(m_strName.c_str(), szValue, 1);
        else
            unsetenv(m_strName.c_str());
        tzset();
    }

    std::string m_strName;
    std::optional<std::string> m_strOld;
};
