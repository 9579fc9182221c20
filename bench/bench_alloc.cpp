// The engine allocator against glibc malloc and plain mimalloc: small blocks allocated and freed by one
// thread, and by four threads that each free the blocks of their neighbour.

#include "enginecore/Misc/MemAlloc.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <array>
#include <barrier>
#include <chrono>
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

// Four threads kept for the whole run (threads that start and end with every run would each leave
// glibc's allocator a thread record to tear down, a path that fails when another malloc is in front
// of it). In a round thread t allocates a batch, all wait, thread t frees the batch of thread t - 1 and
// all wait again. Each thread times only its own two steps: waiting for the others, or for a processor
// on a loaded machine, is not the allocator's time.
constexpr int THREADS = 4;
using CrossBatch = Batch<CROSS_BATCH>;

class CCrossThreadRig {
public:
    CCrossThreadRig()
    {
        for (int i = 0; i < THREADS; ++i)
            std::thread([this, i] { Work(i); }).detach();
    }

    // One round with the allocator; the mean of the threads' own working times in seconds.
    template <class A>
    double Round()
    {
        m_pfnRound = &RoundSteps<A>;
        m_start.arrive_and_wait();
        m_done.arrive_and_wait();
        double fTotal = 0;
        for (double fSeconds : m_arrSeconds)
            fTotal += fSeconds;
        return fTotal / THREADS;
    }

private:
    using RoundFn = double (*)(CCrossThreadRig&, int);

    template <class A>
    static double RoundSteps(CCrossThreadRig& rig, int nMe)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point allocStart = Clock::now();
        AllocBatch<A>(rig.m_arrBatches[nMe]);
        const Clock::duration allocTime = Clock::now() - allocStart;
        rig.m_between.arrive_and_wait();
        const Clock::time_point freeStart = Clock::now();
        FreeBatch<A>(rig.m_arrBatches[(nMe + THREADS - 1) % THREADS]);
        return std::chrono::duration<double>(allocTime + (Clock::now() - freeStart)).count();
    }

    [[noreturn]] void Work(int nMe)
    {
        for (;;) {
            m_start.arrive_and_wait();
            m_arrSeconds[nMe] = m_pfnRound(*this, nMe);
            m_done.arrive_and_wait();
        }
    }

    std::barrier<> m_start{THREADS + 1};
    std::barrier<> m_between{THREADS};
    std::barrier<> m_done{THREADS + 1};
    RoundFn m_pfnRound = nullptr;
    CrossBatch m_arrBatches[THREADS];
    double m_arrSeconds[THREADS] = {};
};

CCrossThreadRig& CrossThreadRig()
{
    static CCrossThreadRig* s_pRig = new CCrossThreadRig(); // its threads run until the process ends
    return *s_pRig;
}

template <class A>
void BM_CrossThread(benchmark::State& state)
{
    Glibc();
    for (auto _ : state)
        state.SetIterationTime(CrossThreadRig().Round<A>());
    state.SetItemsProcessed(state.iterations() * CROSS_BATCH);
}

BENCHMARK(BM_SameThread<EngineThreadAlloc>);
BENCHMARK(BM_SameThread<EngineMemAlloc>);
BENCHMARK(BM_SameThread<GlibcMalloc>);
BENCHMARK(BM_SameThread<Mimalloc>);
BENCHMARK(BM_CrossThread<EngineThreadAlloc>)->UseManualTime();
BENCHMARK(BM_CrossThread<EngineMemAlloc>)->UseManualTime();
BENCHMARK(BM_CrossThread<GlibcMalloc>)->UseManualTime();
BENCHMARK(BM_CrossThread<Mimalloc>)->UseManualTime();

} // namespace


// Every engine entry against every reference, for one thread and for threads freeing each other's blocks.
static std::vector<SRatio> AllocatorRatios()
{
    std::vector<SRatio> arrRatios;
    for (const char* szKind : {"SameThread", "CrossThread"}) {
        const std::string strSuffix = std::string(szKind) == "CrossThread" ? "/manual_time" : "";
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
