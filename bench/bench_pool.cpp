// Pooled slots against the engine allocator: batches of 96-byte elements taken and given back in
// mixed order, as commands and entities come and go.

#include "3dengineex/Entity/FastContainer.h"
#include "enginecore/Misc/MemAlloc.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct SElement {
    unsigned char bytes[96];
};
constexpr int BATCH = 512;

// Lives at namespace scope, so every run of BM_PoolElements works on the same pool and not on a
// fresh one.
CFastContainer<SElement, 256, 256> s_pool;

// Must keep the same shape as BM_PoolElements, so that the ratio compares only the two allocators.
void BM_MemAllocElements(benchmark::State& state)
{
    std::array<void*, BATCH> apSlots{};
    for (auto _ : state) {
        for (void*& pSlot : apSlots)
            pSlot = MEM_ALLOC(sizeof(SElement));
        // Even slots go back first (0, 2, ... 510), then the odd ones, so memory is returned
        // neither in the order it was taken nor in reverse.
        for (int i = 0; i < BATCH; i += 2)
            ThreadFree(apSlots[i]);
        for (int i = 1; i < BATCH; i += 2)
            ThreadFree(apSlots[i]);
        benchmark::DoNotOptimize(apSlots.data());
    }
    // One item is a slot taken and given back, 512 to an iteration.
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_MemAllocElements);

void BM_PoolElements(benchmark::State& state)
{
    std::array<void*, BATCH> apSlots{};
    for (auto _ : state) {
        for (void*& pSlot : apSlots)
            pSlot = s_pool.Alloc();
        for (int i = 0; i < BATCH; i += 2)
            s_pool.Free(apSlots[i]);
        for (int i = 1; i < BATCH; i += 2)
            s_pool.Free(apSlots[i]);
        benchmark::DoNotOptimize(apSlots.data());
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_PoolElements);

} // namespace

int main(int argc, char** argv)
{
    // The general allocator is the reference, so a ratio above 1 means that the pool is faster.
    return RunBenchmarksWithRatios(argc, argv, "Pooled slots",
                                   {{"pool Alloc/Free vs MemAlloc/ThreadFree", "BM_MemAllocElements", "BM_PoolElements"}});
}
