/*
 * Checks that a critical section lets its owner in again, keeps other threads out, and protects a
 * shared counter.
 */
#include "platform/thread/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CriticalSection, IsReentrantForItsOwnerAndExcludesOthers)
{
    CCriticalSection section;
    CCriticalSectionLock outer(section);
    CCriticalSectionLock inner(section);

    // Starts as true, so the test fails if the thread never stores its answer.
    bool bOtherGotIt = true;
    std::thread other([&] {
        bOtherGotIt = section.TryEnter();
        if (bOtherGotIt)
            section.Leave();
    });
    other.join();
    EXPECT_FALSE(bOtherGotIt);
}

TEST(CriticalSection, SpinEntryWaitsForRelease)
{
    CCriticalSection section;
    int nCounter = 0;
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            CCriticalSectionLock lock(section);
            // A plain int: without the lock, increments from the two threads could be lost and the
            // sum fall short of 2 x 2000.
            ++nCounter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(nCounter, 4000);
}
