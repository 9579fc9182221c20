#pragma once
// Process-wide error reporting. Every failure the program notices is reported through ErrorHook with a
// printf-style message after the reporting site stores its source position; the caller then takes its
// own failure path (returns 0, false or null). Nothing here throws.

using ErrorHookFn = void (*)(const char* szFormat, ...);

// The routine every report goes to; DefaultErrorReporter unless a test replaces it.
extern ErrorHookFn ErrorHook;
// Source position of the report in progress, stored just before ErrorHook is called.
extern const char* s_szErrorFile;
extern int s_nErrorLine;
// Set from the command line ("-enablelog": the other logs too, "-enableerror": the box); 0 from process
// entry until then.
extern int s_bEnableLog;
extern int s_bEnableErrorBox;

// Exit code of the process when the user answers No in the error box.
constexpr int ERROR_BOX_EXIT_CODE = 3;

// Appends the report to the debug log (which counts it for the summary at exit) whatever the flags say,
// so that damaged data found during play is never lost; with the box flag it then asks whether to go on.
void DefaultErrorReporter(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The reporting call of the whole program; a null format reports without a message.
#define REPORT_ERROR(...)                                                                  \
    (s_szErrorFile = __FILE__, s_nErrorLine = __LINE__,                                    \
     (ErrorHook ? ErrorHook : DefaultErrorReporter)(__VA_ARGS__))
