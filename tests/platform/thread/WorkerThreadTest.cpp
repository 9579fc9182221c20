/*
 * Checks a worker thread with its built-in loop and with a body of the test's own. Closures go
 * into a queue from the test thread and run on the worker, and promises mark the points where one
 * thread must wait for the other. Stop ends the waits and returns after the queued closures have
 * run, so the results can be read after it.
 */
#include "platform/thread/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

TEST(WorkerThread, ClosuresRunOnTheWorkerInQueueOrder)
{
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());

    std::vector<int> arrOrder;
    // The vector needs no lock: the worker alone appends to it, and the test reads it after Stop.
    std::atomic<int> nOnWorker{0};
    std::promise<void> done;
    for (int i = 0; i < 100; ++i) {
        // The index is captured by value because the loop moves on before the closure runs.
        ASSERT_TRUE(worker.QueueClosure([&, i] {
            arrOrder.push_back(i);
            nOnWorker += worker.IsCurrentThread() ? 1 : 0;
            if (i == 99)
                done.set_value();
        }));
    }
    done.get_future().wait();
    worker.Stop();

    ASSERT_EQ(arrOrder.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(arrOrder[i], i);
    EXPECT_EQ(nOnWorker.load(), 100);
    EXPECT_FALSE(worker.IsCurrentThread());
}

// A body that waits alertably on its own: closures run inside its waits, a stop ends them, and what
// was queued before the stop still runs.
TEST(WorkerThread, StopWakesTheBodyAndRunsWhatWasQueued)
{
    CWorkerThread worker;
    std::atomic<int> nRunInWaits{0};
    std::promise<void> started;
    std::promise<void> release;
    ASSERT_TRUE(worker.Start([&](CWorkerThread& self) {
        started.set_value();
        // Keeps the body out of its waits until all ten closures are queued.
        release.get_future().wait();
        // Each wait returns how many closures it ran. With no time limit, the stop request has to
        // wake it, or Stop would hang.
        while (!self.IsStopRequested())
            nRunInWaits += self.WaitAlertable(-1);
    }));
    started.get_future().wait();

    std::atomic<int> nRun{0};
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(worker.QueueClosure([&] { ++nRun; }));
    release.set_value();
    worker.Stop();

    EXPECT_EQ(nRun.load(), 10);
    // An upper bound, since the stop may be seen before the first wait; the closures then run
    // after the body has returned.
    EXPECT_LE(nRunInWaits.load(), 10);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.QueueClosure([&] { ++nRun; }));

    // A stopped worker starts again.
    std::promise<void> again;
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.QueueClosure([&] { again.set_value(); }));
    again.get_future().wait();
}

TEST(WorkerThread, TimedWaitWithNothingQueuedRunsNothing)
{
    CWorkerThread worker;
    std::promise<int> result;
    ASSERT_TRUE(worker.Start([&](CWorkerThread& self) {
        result.set_value(self.WaitAlertable(1));
        while (!self.IsStopRequested())
            self.WaitAlertable(-1);
    }));
    EXPECT_EQ(result.get_future().get(), 0);
}
