#pragma once
// The hook through which a platform layer reports problems (malformed files, script faults). Platform
// layers sit below the engine core, so the core installs a hook on each that forwards to its own error
// reporting; until then messages go to stderr with the layer's name. Layers whose problems the engine
// files under the layer's own name (the sound engine, films) hand the hook "layer: message".
#include <atomic>
#include <cstdarg>

// Receives one finished message per problem.
using PlatformReportFn = void (*)(const char* szMessage);

class CPlatformReportHook {
public:
    enum ENaming { LAYER_ON_STDERR, LAYER_IN_MESSAGE };
    explicit constexpr CPlatformReportHook(const char* szLayer, ENaming eNaming = LAYER_ON_STDERR)
        : m_szLayer(szLayer), m_eNaming(eNaming)
    {
    }

    // Installs the hook (null: stderr); returns the previous one.
    PlatformReportFn Set(PlatformReportFn pfnHook) { return m_pfnHook.exchange(pfnHook); }
    // Formats a message and hands it to the hook.
    void Report(const char* szFormat, ...) const __attribute__((format(printf, 2, 3)));
    void ReportV(const char* szFormat, va_list args) const;

private:
    const char* m_szLayer;
    ENaming m_eNaming;
    std::atomic<PlatformReportFn> m_pfnHook{nullptr};
};
