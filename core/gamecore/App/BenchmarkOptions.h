#pragma once
// The benchmark options of the command line, read once at start-up: "-benchmarkmode" with the video
// mode and graphics choices, "-benchmarkconfig" (the configuration dialog) and "-benchmarkscript" with
// a benchmark campaign script. A non-empty s_strBenchmarkScript marks the run as a benchmark run.
#include "enginecore/StdLib/StringA.h"

// Only the first MAX_BENCHMARK_LINE characters of the command line are read.
constexpr int MAX_BENCHMARK_LINE = 259;

struct SBenchmarkMode {
    int m_nWidth = 1024;
    int m_nHeight = 768;
    int m_bFullScreen = 0;
    int m_nDetailLevel = 2;
    int m_nMultisampleType = 0;
};

extern CSStringA s_strBenchmarkScript;

// Reads the five numbers after "-benchmarkmode" into mode (only those present change); false when the
// option is absent.
bool ParseBenchmarkMode(const char* szCommandLine, SBenchmarkMode& mode);
// The script path after "-benchmarkscript" (at most 259 characters); false when absent or empty.
bool ParseBenchmarkScript(const char* szCommandLine, CSStringA& strScript);
// The detail level into the settings and the engine's quality, the multisample type into the stored
// graphics settings (the device is made with it).
void ApplyBenchmarkGraphics(const SBenchmarkMode& mode);
// Start-up's step: true without benchmark options or when they were accepted; false refuses the start.
// The values start as the machine's video mode and graphics settings; "-benchmarkmode" changes those it
// names.
bool ApplyBenchmarkOptions(const char* szCommandLine);
// In place of the main menu of a benchmark run: applies the graphics choices and starts the benchmark
// campaign; false when it cannot start.
bool StartBenchmark();
// When the benchmark game has ended: prints its turns, frames and time with their rates.
void ReportBenchmarkFigures();
