/*
 * Checks the order in which the mesh loader thread takes its tasks, and how it starts, stops and
 * refuses work. A gated item holds the thread busy while a test fills the queue; opening the gate
 * lets the queued items run, and each writes its id into a shared log. The test waits on that log
 * and compares the ids with the expected order. Queued tasks point at items owned by the test, so
 * these must have run before they go out of scope.
 */
#include "3dengineex/MeshManager/MeshLoaderThread.h"

#include "common/ErrorCapture.h"
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records where and in which order items ran; an item with a gate blocks until the test opens it.
struct SRunLog {
    std::mutex mutex;
    // One condition serves three waits: for a number of runs, for the gated item to start and for
    // the gate to open. Hence notify_all, as waking a single waiter could pick one whose condition
    // does not hold yet.
    std::condition_variable changed;
    std::vector<int> arrOrder;
    std::thread::id idThread;
    bool bGateOpen = false;
    bool bGatedStarted = false;

    void Wait(size_t nRuns)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return arrOrder.size() >= nRuns; });
    }
    void WaitGatedStarted()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return bGatedStarted; });
    }
    void OpenGate()
    {
        std::lock_guard lock(mutex);
        bGateOpen = true;
        changed.notify_all();
    }
};

class CTestItem : public c_ASYNCTASK_ITEM {
public:
    CTestItem(SRunLog& log, int nId, int nPriority = 10, int bUrgent = 0, bool bGated = false)
        : m_log(log), m_nId(nId), m_nPriority(nPriority), m_bUrgent(bUrgent), m_bGated(bGated)
    {
    }
    void Run() override
    {
        std::unique_lock lock(m_log.mutex);
        if (m_bGated) {
            m_log.bGatedStarted = true;
            m_log.changed.notify_all();
            // Waiting releases the mutex, which is what lets the test take it in WaitGatedStarted
            // and OpenGate while this item keeps the loader thread busy.
            m_log.changed.wait(lock, [&] { return m_log.bGateOpen; });
        }
        m_log.idThread = std::this_thread::get_id();
        m_log.arrOrder.push_back(m_nId);
        m_log.changed.notify_all();
    }
    const char* GetName() const override { return "test"; }
    int IsUrgent() const override { return m_bUrgent; }
    int GetPriority() const override { return m_nPriority; }

private:
    SRunLog& m_log;
    int m_nId;
    int m_nPriority;
    int m_bUrgent;
    bool m_bGated;
};

// Wraps an item as a plain asynchronous task. The task holds the item's address, so the item must
// stay in place until it has run.
SMeshLoaderTask Task(CTestItem& item)
{
    return {MESH_TASK_ASYNC_ITEM, &item};
}

}  // namespace

// While the thread is busy, waiting items queue up; they are then taken urgent first, then by
// priority, then oldest first.
TEST(MeshLoaderThread, TakesUrgentThenHighestPriorityThenOldest)
{
    SRunLog log;
    c_MESH_LOADER_THREAD thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());

    CTestItem blocker(log, 0, 10, 0, true);
    CTestItem low(log, 1, 5);
    CTestItem first(log, 2, 10);
    CTestItem second(log, 3, 10);
    CTestItem high(log, 4, 20);
    CTestItem urgent(log, 5, 1, 1);
    ASSERT_TRUE(thread.QueueTask(Task(blocker)));
    // Without this wait the thread might not have taken the blocker yet, and the urgent item could
    // overtake it.
    log.WaitGatedStarted();
    for (CTestItem* pItem : {&low, &first, &second, &high, &urgent})
        ASSERT_TRUE(thread.QueueTask(Task(*pItem)));
    log.OpenGate();
    log.Wait(6);

    // The urgent item 5 wins in spite of its priority 1, then comes 4 with priority 20. Items 2
    // and 3 tie at 10 and keep their queued order, and 1 with priority 5 is last.
    EXPECT_EQ(log.arrOrder, (std::vector<int>{0, 5, 4, 2, 3, 1}));
    EXPECT_NE(log.idThread, std::this_thread::get_id());
    EXPECT_EQ(thread.GetPendingTaskCount(), 0);
}

// Task kinds: shadow meshes jump the queue; then items by priority; then objects; then the rest in order.
TEST(MeshLoaderThread, TakesTheKindsInTheirOrder)
{
    SRunLog log;
    c_MESH_LOADER_THREAD thread;
    ASSERT_TRUE(thread.Start());
    CTestItem blocker(log, 0, 10, 0, true);
    CTestItem tree(log, 1), distant(log, 2), object(log, 3), low(log, 4, 5), high(log, 5, 20), shadow(log, 6);
    CTestItem terrain(log, 7);
    ASSERT_TRUE(thread.QueueTask(Task(blocker)));
    log.WaitGatedStarted();
    const SMeshLoaderTask arrTasks[] = {
        {MESH_TASK_ANIMATION, &tree},  {MESH_TASK_DISTANT_MESH, &distant}, {MESH_TASK_OBJECT, &object},
        {MESH_TASK_ASYNC_ITEM, &low},  {MESH_TASK_ASYNC_ITEM, &high},      {MESH_TASK_TERRAIN, &terrain},
        {MESH_TASK_SHADOW_MESH, &shadow},
    };
    for (const SMeshLoaderTask& task : arrTasks)
        ASSERT_TRUE(thread.QueueTask(task));
    log.OpenGate();
    log.Wait(8);
    // The kind outweighs the item's own priority: terrain 7 has 10 yet runs before item 5 with 20,
    // and item 4 with 5 runs before object 3 with 10. Animation 1 and distant mesh 2 keep their
    // queued order.
    EXPECT_EQ(log.arrOrder, (std::vector<int>{0, 6, 7, 5, 4, 3, 1, 2}));
}

TEST(MeshLoaderThread, StopRunsWhatIsQueuedThenRefuses)
{
    SRunLog log;
    c_MESH_LOADER_THREAD thread;
    ASSERT_TRUE(thread.Start());
    CTestItem blocker(log, 0, 10, 0, true);
    std::vector<CTestItem> arrItems;
    // Reserving keeps the vector from reallocating, which would move items whose addresses are
    // already queued.
    arrItems.reserve(20);
    ASSERT_TRUE(thread.QueueTask(Task(blocker)));
    for (int i = 1; i <= 20; ++i) {
        arrItems.emplace_back(log, i);
        ASSERT_TRUE(thread.QueueTask(Task(arrItems.back())));
    }
    // The blocker may or may not have been taken by now, so the count has a lower bound only. It
    // still runs first: the others have the same priority and are younger.
    EXPECT_GE(thread.GetPendingTaskCount(), 20);
    // The gate has to open before Stop, which waits for the queue to run out and would otherwise
    // never return.
    log.OpenGate();
    thread.Stop();
    EXPECT_EQ(log.arrOrder.size(), 21u);
    EXPECT_FALSE(thread.IsRunning());

    CTestItem late(log, 99);
    EXPECT_FALSE(thread.QueueTask(Task(late)));
    // Created after the refusal of the late item, so the single report counted below belongs to
    // the unknown type.
    CErrorCapture errors;
    EXPECT_FALSE(thread.QueueTask({9, &late})) << "an unknown task type";
    EXPECT_EQ(errors.Count(), 1u);

    // Started again, it takes work again.
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.QueueTask(Task(late)));
    log.Wait(22);
    EXPECT_EQ(log.arrOrder.back(), 99);
}
