#pragma once
// The hook through which a platform layer reports problems (malformed files, script faults). Platform
// layers sit below the engine core, so the core installs a hook on each that forwards to its own error
// reporting; until then messages go to stderr with the layer's name.
#include <atomic>
#include <cstdarg>

// Receives one finished message per problem.
using PlatformReportFn = void (*)(const char* szMessage);

class CPlatformReportHook {
public:
    explicit constexpr CPlatformReportHook(const char* szLayer) : m_szLayer(szLayer) {}

    // Installs the hook (null: stderr); returns the previous one.
    PlatformReportFn Set(PlatformReportFn pfnHook) { return m_pfnHook.exchange(pfnHook); }
    // Formats a message and hands it to the hook.
    void Report(const char* szFormat, ...) const __attribute__((format(printf, 2, 3)));
    void ReportV(const char* szFormat, va_list args) const;

private:
    const char* m_szLayer;
    std::atomic<PlatformReportFn> m_pfnHook{nullptr};
};
