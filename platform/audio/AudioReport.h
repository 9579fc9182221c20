#pragma once
// The hook through which the audio layer reports problems (a damaged bank, a wave that does not
// decode, a device that does not open). The layer sits below the engine core, so the game installs a
// hook that forwards to its own error reporting.

// Receives one finished message per problem.
using AudioReportFn = void (*)(const char* szMessage);

// Installs the hook (null: messages go to stderr); returns the previous one.
AudioReportFn SetAudioReportHook(AudioReportFn pfnHook);
// Formats a message and hands it to the hook.
void ReportAudioProblem(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
