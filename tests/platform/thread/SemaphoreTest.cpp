/*
 * Checks that a semaphore's count stays between zero and its maximum, and that a release reaches a
 * waiting thread.
 */
#include "platform/thread/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Semaphore, CountsStayWithinTheMaximum)
{
    CSemaphore semaphore(1, 1);
    EXPECT_TRUE(semaphore.Acquire(0));
    EXPECT_FALSE(semaphore.Acquire(0));
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());  // beyond the maximum
    EXPECT_EQ(semaphore.GetCount(), 1);
}

TEST(Semaphore, AReleaseWakesAWaiter)
{
    CSemaphore semaphore(0, 2);
    std::thread waiter([&] { EXPECT_TRUE(semaphore.Acquire(-1)); });
    EXPECT_TRUE(semaphore.Release());
    waiter.join();
    // The waiter took the released unit, so nothing is left over.
    EXPECT_EQ(semaphore.GetCount(), 0);
}
