#pragma once
// The benchmark options of the command line, read once at start-up: "-benchmarkmode" with the video
// mode and graphics choices, "-benchmarkconfig" (the configuration dialog, which opens in place of the
// main menu once the interface is up) and "-benchmarkscript" with a benchmark campaign script. A non-empty s_strBenchmarkScript marks the run as a benchmark run.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"

// Only the first MAX_BENCHMARK_LINE characters of the command line are read.
constexpr int MAX_BENCHMARK_LINE = 259;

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
// "-benchmarkconfig" was given and its dialog has not started a benchmark yet.
bool IsBenchmarkConfigPending();
// The benchmark values: the machine's, with those "-benchmarkmode" gave.
const SBenchmarkMode& GetBenchmarkMode();
// The dialog's choice: a script in the benchmark folder that the file system knows becomes the benchmark
// script, the display mode changes to the chosen one, and the benchmark starts (StartBenchmark); false,
// changing nothing, for another script.
bool AcceptBenchmarkConfig(const char* szScript, const SBenchmarkMode& mode);
// In place of the main menu of a benchmark run: applies the graphics choices and starts the benchmark
// campaign; false when it cannot start.
bool StartBenchmark();
// When the benchmark game has ended: prints its turns, frames and time with their rates.
void ReportBenchmarkFigures();
