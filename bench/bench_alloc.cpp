// The engine allocator against glibc malloc and plain mimalloc: small blocks allocated and freed by one
// thread, and by four threads that each free the blocks of their neighbour.

#include "enginecore/Misc/MemAlloc.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr size_t BATCH = 64;
// Blocks handed over at once between threads: large enough that the hand-over itself is noise.
constexpr size_t CROSS_BATCH = 4096;
constexpr size_t SIZES[8] = {16, 24, 40, 64, 100, 200, 24, 48};

// The process's malloc is mimalloc's (its Debian library replaces malloc), so glibc's own allocator
// is looked up inside libc.
using MallocFn = void* (*)(size_t);
using FreeFn = void (*)(void*);
struct SGlibc {
    MallocFn pMalloc = nullptr;
    FreeFn pFree = nullptr;
    SGlibc()
    {
        if (void* pLibc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD)) {
            pMalloc = reinterpret_cast<MallocFn>(dlsym(pLibc, "malloc"));
            pFree = reinterpret_cast<FreeFn>(dlsym(pLibc, "free"));
        }
        if (!pMalloc || !pFree)
            std::abort();
    }
};
const SGlibc& Glibc()
{
    static const SGlibc s_glibc;
    return s_glibc;
}

struct EngineThreadAlloc {
    static void* Alloc(size_t nSize) { return ThreadAlloc(nSize); }
    static void Free(void* pBlock) { ThreadFree(pBlock); }
};
struct EngineMemAlloc {
    static void* Alloc(size_t nSize) { return MemAlloc(int(nSize), __LINE__, __FILE__); }
    static void Free(void* pBlock) { ThreadFree(pBlock); }
};
struct GlibcMalloc {
    static void* Alloc(size_t nSize) { return Glibc().pMalloc(nSize); }
    static void Free(void* pBlock) { Glibc().pFree(pBlock); }
};
struct Mimalloc {
    static void* Alloc(size_t nSize) { return mi_malloc(nSize); }
    static void Free(void* pBlock) { mi_free(pBlock); }
};

template <size_t N>
using Batch = std::array<void*, N>;

template <class A, size_t N>
void AllocBatch(Batch<N>& batch)
{
    for (size_t i = 0; i < N; ++i) {
        batch[i] = A::Alloc(SIZES[i % 8]);
        *static_cast<char*>(batch[i]) = char(i);
    }
    benchmark::DoNotOptimize(batch.data());
}

template <class A, size_t N>
void FreeBatch(Batch<N>& batch)
{
    for (void* pBlock : batch)
        A::Free(pBlock);
}

template <class A>
void BM_SameThread(benchmark::State& state)
{
    Glibc();
    Batch<BATCH> batch;
    for (auto _ : state) {
        AllocBatch<A>(batch);
        FreeBatch<A>(batch);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

// Thread t hands each batch to thread t + 1 (mod THREADS), which frees it; the batch buffers circulate.
constexpr int THREADS = 4;
using CrossBatch = Batch<CROSS_BATCH>;
CrossBatch s_buffers[THREADS];
std::atomic<CrossBatch*> s_mailboxes[THREADS];

template <class A>
void BM_CrossThread(benchmark::State& state)
{
    Glibc();
    const int nMe = state.thread_index();
    std::atomic<CrossBatch*>& next = s_mailboxes[(nMe + 1) % THREADS];
    std::atomic<CrossBatch*>& mine = s_mailboxes[nMe];
    CrossBatch* pBatch = &s_buffers[nMe];
    for (auto _ : state) {
        AllocBatch<A>(*pBatch);
        CrossBatch* pEmpty = nullptr;
        while (!next.compare_exchange_weak(pEmpty, pBatch, std::memory_order_acq_rel)) {
            pEmpty = nullptr;
            std::this_thread::yield();
        }
        while (!(pBatch = mine.exchange(nullptr, std::memory_order_acq_rel)))
            std::this_thread::yield();
        FreeBatch<A>(*pBatch);
    }
    state.SetItemsProcessed(state.iterations() * CROSS_BATCH);
}

BENCHMARK(BM_SameThread<EngineThreadAlloc>);
BENCHMARK(BM_SameThread<EngineMemAlloc>);
BENCHMARK(BM_SameThread<GlibcMalloc>);
BENCHMARK(BM_SameThread<Mimalloc>);
BENCHMARK(BM_CrossThread<EngineThreadAlloc>)->Threads(THREADS)->UseRealTime();
BENCHMARK(BM_CrossThread<EngineMemAlloc>)->Threads(THREADS)->UseRealTime();
BENCHMARK(BM_CrossThread<GlibcMalloc>)->Threads(THREADS)->UseRealTime();
BENCHMARK(BM_CrossThread<Mimalloc>)->Threads(THREADS)->UseRealTime();

} // namespace


// Every engine entry against every reference, for one thread and for threads freeing each other's blocks.
static std::vector<SRatio> AllocatorRatios()
{
    std::vector<SRatio> arrRatios;
    for (const char* szKind : {"SameThread", "CrossThread"}) {
        const std::string strSuffix = std::string(szKind) == "CrossThread" ? "/real_time/threads:4" : "";
        for (const char* szEngine : {"EngineThreadAlloc", "EngineMemAlloc"})
            for (const char* szReference : {"GlibcMalloc", "Mimalloc"})
                arrRatios.push_back({std::string(szKind) + " " + szEngine + " vs " + szReference,
                                     "BM_" + std::string(szKind) + "<" + szReference + ">" + strSuffix,
                                     "BM_" + std::string(szKind) + "<" + szEngine + ">" + strSuffix});
    }
    return arrRatios;
}

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Reference allocators vs the engine allocator", AllocatorRatios());
}
