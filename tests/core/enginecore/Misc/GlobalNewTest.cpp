/*
 * Checks that memory from global operator new lies in the engine's arena below 4 GiB, whichever
 * thread asks for it, and that another thread may free it. SObjects makes a mix of small and large
 * allocations on the thread that calls Fill, and its Addresses feeds InArenaBelow4GiB.
 * Over-aligned types, zero-sized requests, zero filling and failure have tests of their own.
 */
#include "enginecore/Misc/MemAlloc.h"
#include "platform/x86/GuestArena.h"

#include "common/ErrorCapture.h"
#include "common/ImmediateReuse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct SEngineObject {
    int nValue;
    std::string strName;
};

// An alignment of 64 is above what plain operator new promises on common platforms, so new and
// make_unique go through the overloads that take an alignment.
struct alignas(64) SAligned {
    char data[64];
};

// A bit of everything the engine allocates, made by the calling thread.
struct SObjects {
    std::string strText;
    std::vector<int> arrNumbers;
    std::vector<char> arrBig;
    std::map<int, std::string> mapByNumber;
    std::unordered_map<std::string, int> mapByName;
    std::unique_ptr<SEngineObject> pObject;
    // Null until Fill runs, so an object that was never filled can still be destroyed.
    void* pRaw = nullptr;

    void Fill(int nSeed)
    {
        strText = "a string too long for the small-string buffer " + std::to_string(nSeed);
        arrNumbers.assign(1000, nSeed);
        // 2 MiB, so that a large block is covered beside the small container nodes.
        arrBig.resize(size_t(2) << 20);
        for (int i = 0; i < 50; ++i) {
            mapByNumber[i] = strText;
            mapByName[strText + std::to_string(i)] = i;
        }
        pObject = std::make_unique<SEngineObject>(SEngineObject{nSeed, strText});
        pRaw = MEM_ALLOC(64);
    }

    // Every address the objects own.
    std::vector<const void*> Addresses() const
    {
        // Needs Fill to have run, because pObject is dereferenced here.
        std::vector<const void*> addresses = {strText.data(), arrNumbers.data(), arrBig.data(), pObject.get(),
                                              pObject->strName.data(), pRaw};
        // An entry lies inside its tree node, not at the node's start; that is enough to tell
        // where the node was allocated.
        for (const auto& entry : mapByNumber)
            addresses.insert(addresses.end(), {&entry, entry.second.data()});
        for (const auto& entry : mapByName)
            addresses.insert(addresses.end(), {&entry, entry.first.data()});
        return addresses;
    }

    // Frees pRaw on whichever thread drops the object. Objects must not be copied, as two copies
    // would free the same block; the tests hold them by unique_ptr.
    ~SObjects() { ThreadFree(pRaw); }
};

bool InArenaBelow4GiB(const void* pAddress)
{
    return reinterpret_cast<uintptr_t>(pAddress) < (uintptr_t(1) << 32) && GuestArenaContains(pAddress);
}

} // namespace

TEST(GlobalNew, ObjectsOfEveryThreadLieInTheArenaAndAnyThreadMayFreeThem)
{
    constexpr int THREADS = 4;
    // One slot for each thread plus one for the main thread. The vector is never resized while
    // threads run and each thread writes its own slot, so no lock is needed.
    std::vector<std::unique_ptr<SObjects>> made(THREADS + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.emplace_back([&made, i] {
            made[i] = std::make_unique<SObjects>();
            made[i]->Fill(i);
        });
    for (auto& thread : threads)
        thread.join();
    made[THREADS] = std::make_unique<SObjects>();
    made[THREADS]->Fill(THREADS);

    for (int i = 0; i <= THREADS; ++i) {
        EXPECT_TRUE(InArenaBelow4GiB(made[i].get())) << i;
        for (const void* pAddress : made[i]->Addresses())
            EXPECT_TRUE(InArenaBelow4GiB(pAddress)) << i << " " << pAddress;
    }

    // Each set is destroyed by a thread other than its maker, while the makers' threads are gone.
    threads.clear();
    for (int i = 0; i <= THREADS; ++i)
        threads.emplace_back([&made, i] {
            // Gives this thread live blocks of its own before it frees a set made elsewhere.
            auto pMine = std::make_unique<SObjects>();
            pMine->Fill(100 + i);
            // Fill puts the seed at the end of the text, and seeds 0 to 4 have one digit, so the
            // last character shows that the contents outlived their maker.
            EXPECT_EQ(made[i]->strText.substr(made[i]->strText.size() - 1), std::to_string(i));
            made[i].reset();
        });
    for (auto& thread : threads)
        thread.join();
}

TEST(GlobalNew, EmptyAndOverAlignedRequestsGetDistinctArenaBlocks)
{
    void* pFirst = ::operator new(0);
    void* pSecond = ::operator new(0);
    EXPECT_TRUE(pFirst && pSecond && pFirst != pSecond);
    ::operator delete(pFirst);
    ::operator delete(pSecond);

    std::vector<std::unique_ptr<SAligned>> aligned;
    for (int i = 0; i < 8; ++i) {
        aligned.push_back(std::make_unique<SAligned>());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.back().get()) % 64, 0u);
        EXPECT_TRUE(InArenaBelow4GiB(aligned.back().get()));
    }
    // Checking the first element is enough, since a size of 64 keeps the following ones aligned
    // too.
    auto* pArray = new SAligned[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pArray) % 64, 0u);
    delete[] pArray;
}

TEST(GlobalNew, NewBlocksStartZeroFilled)
{
    const CImmediateReuse reuse;
    auto* pDirty = static_cast<unsigned char*>(::operator new(300));
    std::memset(pDirty, 0xCD, 300);
    ::operator delete(pDirty);
    auto* pBlock = static_cast<unsigned char*>(::operator new(300));
    // Without the same address the test would prove nothing: fresh memory may be zero anyway,
    // whereas this block was filled with 0xCD.
    ASSERT_EQ(pBlock, pDirty);
    const unsigned char zeros[300] = {};
    EXPECT_EQ(std::memcmp(pBlock, zeros, sizeof(zeros)), 0);
    ::operator delete(pBlock);
}

TEST(GlobalNew, FailureIsReportedThenNothrowYieldsNullAndPlainNewAborts)
{
    // 2^40 bytes is 1099511627776, the number expected in the report.
    const size_t nHuge = size_t(1) << 40;
    {
        CErrorCapture errors;
        EXPECT_EQ(::operator new(nHuge, std::nothrow), nullptr);
        EXPECT_TRUE(errors.Contains("Cannot allocate 1099511627776 memory"));
    }
    // The death test runs the statement in a child process, so the abort does not end the test
    // run; the empty pattern accepts whatever is printed.
    EXPECT_DEATH({ ::operator delete(::operator new(nHuge)); }, "");
}
