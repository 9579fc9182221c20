#pragma once
#include <cstdarg>

// The engine's plain-text logs, named after the computer: the debug log (error reports), the
// missing-texture log and the two trace logs. They are written only into the log folder (none before it
// is set) and where the flags of ErrorReport.h allow; a log that cannot be opened is skipped silently.

// Sets the folder of the logs (one trailing separator dropped); each log's next line starts it anew there.
void SetLogFolder(const char* szFolder);
// Appends "Missing texture: [name]" to the missing-texture log when s_bEnableLog is set.
void LogMissingTexture(const char* szName);
// Appends formatted text, as given (callers add line ends), to "<computer>-Trace.txt" in the log folder.
void TraceLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// As TraceLog, to "<computer>-TraceError.txt".
void TraceErrorLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Formats into a local buffer and drops the result: stands where the debug print is compiled out.
void DebugPrintDiscard(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The computer's name, at most 15 characters, read once.
const char* LogComputerName();
// Host path of the debug log, empty without a log folder; built (and any file there deleted) on the
// first call after SetLogFolder.
const char* DebugLogPath();
// Counts one error report at szFile:nLine and appends it (a null format writes "Internal error !") to
// the debug log.
void AppendDebugLogReport(const char* szFile, int nLine, const char* szFormat, va_list args);
// Reports counted since the process started.
int GetReportedErrorCount();
// Says on standard error how many errors were reported and where the debug log is; nothing without one.
void PrintErrorSummary(const char* szProgram);
