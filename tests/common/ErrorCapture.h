#pragma once
#include <string>
#include <vector>

// Replaces the error hook for its lifetime and keeps every report, formatted, so a test can check
// that a failure was reported (and with which message).
class CErrorCapture {
public:
    CErrorCapture();
    ~CErrorCapture();
    CErrorCapture(const CErrorCapture&) = delete;
    CErrorCapture& operator=(const CErrorCapture&) = delete;

    // Reports seen so far; a report without a message is stored as "".
    const std::vector<std::string>& Reports() const { return m_arrReports; }
    size_t Count() const { return m_arrReports.size(); }
    // True when some report contains szText.
    bool Contains(const char* szText) const;
    void Clear() { m_arrReports.clear(); }

private:
    static void Hook(const char* szFormat, ...);

    std::vector<std::string> m_arrReports;
    void (*m_pPreviousHook)(const char*, ...);
};
