/*
 * Pins a worker thread to one processor, reads the set back from the system, restores it, and then
 * checks that an object that was never read refuses to act.
 */
#include "platform/clock/ThreadAffinity.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadAffinity, PinsToTheLowestProcessorAndGivesTheSetBack)
{
    // A thread of its own, so the test runner's thread keeps its processors whatever happens.
    std::thread worker([] {
        CThreadAffinity original;
        ASSERT_TRUE(original.Read());
        int nLowest = original.LowestProcessor();
        // A failed ASSERT leaves only this lambda; the join and the checks after it still run.
        ASSERT_GE(nLowest, 0);

        ASSERT_TRUE(original.PinToLowest());
        CThreadAffinity pinned;
        ASSERT_TRUE(pinned.Read());
        EXPECT_TRUE(pinned.IsSingleProcessor());
        EXPECT_EQ(pinned.LowestProcessor(), nLowest);
        EXPECT_EQ(sched_getcpu(), nLowest);

        // Pinning must not overwrite the set held in original, since this call gives it back.
        ASSERT_TRUE(original.Apply());
        CThreadAffinity restored;
        ASSERT_TRUE(restored.Read());
        EXPECT_EQ(restored.IsSingleProcessor(), original.IsSingleProcessor());
    });
    worker.join();

    CThreadAffinity unread;
    EXPECT_EQ(unread.LowestProcessor(), -1);
    EXPECT_FALSE(unread.PinToLowest());
    EXPECT_FALSE(unread.Apply());
}
