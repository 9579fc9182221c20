#pragma once
// The hook through which the script emulator reports faults of script code and problems of its own
// set-up. The layer sits below the engine core, so the core installs a hook that forwards to its own
// error reporting.

// Receives one finished message per report.
using X86ReportFn = void (*)(const char* szMessage);

// Installs the hook (null: messages go to stderr); returns the previous one.
X86ReportFn SetX86ReportHook(X86ReportFn pfnHook);
// Formats a message and hands it to the hook.
void ReportX86Problem(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
