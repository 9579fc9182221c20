// The engine formatter against glibc's snprintf on a line of HUD text (formatted every frame), narrow
// and wide, and the Windows-1250 conversion of accented text.

#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/TextCodec.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

void BM_HudNarrowEngine(benchmark::State& state)
{
    char szLine[256];
    int n = 0;
    for (auto _ : state) {
        ++n;
        benchmark::DoNotOptimize(StrFormat(szLine, sizeof(szLine), "HP %d/%d  Gold %I64d  %s  %.1f%%", n, 1000,
                                           (long long)n * 7, "Hero", n * 0.01));
    }
}

void BM_HudNarrowSnprintf(benchmark::State& state)
{
    char szLine[256];
    int n = 0;
    for (auto _ : state) {
        ++n;
        benchmark::DoNotOptimize(snprintf(szLine, sizeof(szLine), "HP %d/%d  Gold %lld  %s  %.1f%%", n, 1000,
                                          (long long)n * 7, "Hero", n * 0.01));
    }
}

// Wide output of narrow text: the common case of a translated HUD line with a name from the game data.
void BM_HudWideEngine(benchmark::State& state)
{
    char16_t szLine[256];
    int n = 0;
    for (auto _ : state) {
        ++n;
        benchmark::DoNotOptimize(StrFormat(szLine, 256, u"HP %d/%d  Gold %I64d  %S  %.1f%%", n, 1000,
                                           (long long)n * 7, "Hero", n * 0.01));
    }
}

void BM_AnsiToWideAccented(benchmark::State& state)
{
    const char* szText = "P\xF8\xEDli\x9A \x9Elu\x9D" "f\xEBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1" "belsk\xE9 \xF3" "dy";
    char16_t szWide[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(AnsiToWide(szWide, 64, szText));
}

BENCHMARK(BM_HudNarrowEngine);
BENCHMARK(BM_HudNarrowSnprintf);
BENCHMARK(BM_HudWideEngine);
BENCHMARK(BM_AnsiToWideAccented);

} // namespace


int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "snprintf vs the engine formatter",
                                   {{"narrow", "BM_HudNarrowSnprintf", "BM_HudNarrowEngine"},
                                    {"wide", "BM_HudNarrowSnprintf", "BM_HudWideEngine"}});
}
