// String copies against std::string: a CSStringA copy shares its body (one increment), a std::string
// copy of a text past the small-string buffer allocates and copies. Also the first write to a copy,
// where both pay for a private copy of the text.

#include "enginecore/StdLib/StringA.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int BATCH = 64;
// Long enough to be out of std::string's small-string buffer, like most paths and keys of the engine.
const char* const TEXT = "Data\\Levels\\Quellmoor\\Shores\\terrain_block_017.lvl";

template <class TString> void BM_Copy(benchmark::State& state)
{
    const TString source(TEXT);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            TString copy(source);
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void Touch(CSStringA& str) { str.GetBuffer(-1)[0] = 'd'; }
void Touch(std::string& str) { str[0] = 'd'; }

template <class TString> void BM_CopyAndWrite(benchmark::State& state)
{
    const TString source(TEXT);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            TString copy(source);
            Touch(copy);
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

BENCHMARK(BM_Copy<CSStringA>);
BENCHMARK(BM_Copy<std::string>);
BENCHMARK(BM_CopyAndWrite<CSStringA>);
BENCHMARK(BM_CopyAndWrite<std::string>);

} // namespace


int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "std::string vs CSStringA",
                                   {{"copy", "BM_Copy<std::string>", "BM_Copy<CSStringA>"},
                                    {"copy then write", "BM_CopyAndWrite<std::string>", "BM_CopyAndWrite<CSStringA>"}});
}
