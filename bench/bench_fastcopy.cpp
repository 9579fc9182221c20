// Large-block copy and clear with non-temporal stores against the C library's memcpy and memset. The
// streaming forms are meant to spare the cache rather than to win on raw speed, so a ratio near 1 is
// the goal; a ratio far below 1 means the bypass costs too much.

#include "enginecore/Misc/FastCopy.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t BLOCK = 8 * 1024 * 1024;  // well past the last-level cache of most machines

void BM_FastCopy(benchmark::State& state)
{
    std::vector<uint8_t> source(BLOCK, 1), dest(BLOCK);
    for (auto _ : state) {
        FastCopy(dest.data(), source.data(), BLOCK);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * BLOCK);
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(BLOCK, 1), dest(BLOCK);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), BLOCK);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * BLOCK);
}

void BM_FastClear(benchmark::State& state)
{
    std::vector<uint8_t> dest(BLOCK, 1);
    for (auto _ : state) {
        FastClear(dest.data(), BLOCK);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * BLOCK);
}

void BM_Memset(benchmark::State& state)
{
    std::vector<uint8_t> dest(BLOCK, 1);
    for (auto _ : state) {
        std::memset(dest.data(), 0, BLOCK);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(state.iterations() * BLOCK);
}

BENCHMARK(BM_FastCopy);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_FastClear);
BENCHMARK(BM_Memset);

}  // namespace


int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "C library vs streaming copy and clear",
                                   {{"copy", "BM_Memcpy", "BM_FastCopy"}, {"clear", "BM_Memset", "BM_FastClear"}});
}
