#pragma once
// What the turn benchmarks share: the 33 ms tick they are measured against (30 ticks per second), and a
// script unit written in C compiled into a benchmark's folder.
#include "gamecore/ZarnoC/ScriptApi.h"
#include "tools/zco/CUnitCompiler.h"
#include "tools/zco/ScriptApiHeader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

constexpr double TICK_BUDGET_SECONDS = 1.0 / 30.0;

inline void BM_TickBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TICK_BUDGET_SECONDS);
}
BENCHMARK(BM_TickBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Writes the script API header and szSource into the folder and compiles them to <folder>/unit.o, the
// object file the converter turns into units; false when the compiler fails.
inline bool CompileBenchCUnit(const std::filesystem::path& folder, const char* szSource)
{
    RegisterScriptApi();
    WriteScriptApiHeader((folder / "ScriptApi.h").string().c_str());
    std::ofstream(folder / "unit.c") << szSource;
    return CompileCUnit((folder / "unit.c").string().c_str(), (folder / "unit.o").string().c_str(),
                        folder.string().c_str());
}
