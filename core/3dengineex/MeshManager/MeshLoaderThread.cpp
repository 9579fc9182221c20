#include "3dengineex/MeshManager/MeshLoaderThread.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

c_ASYNCTASK_ITEM* AsItem(const SMeshLoaderTask& task)
{
    return static_cast<c_ASYNCTASK_ITEM*>(task.m_pObject);
}

// Tasks that run as soon as they reach the front of the walk.
bool RunsInQueueOrder(const SMeshLoaderTask& task)
{
    switch (task.m_nType) {
    case MESH_TASK_DISTANT_LAND:
    case MESH_TASK_TERRAIN:
        return true;
    case MESH_TASK_ANIMATION:
    case MESH_TASK_OBJECT:
    case MESH_TASK_PARTICLE_MESH:
    case MESH_TASK_ASYNC_ITEM:
        return AsItem(task)->IsUrgent() != 0;
    default:
        return false;
    }
}

int PickTask(const CSArray<SMeshLoaderTask>& arrQueue)
{
    const int nCount = arrQueue.GetSize();
    for (int i = 0; i < nCount; ++i) {
        if (arrQueue[i].m_nType == MESH_TASK_SHADOW_MESH)
            return i;
    }
    int nBestItem = -1;
    for (int i = 0; i < nCount; ++i) {
        if (RunsInQueueOrder(arrQueue[i]))
            return i;
        if (arrQueue[i].m_nType == MESH_TASK_ASYNC_ITEM &&
            (nBestItem < 0 || AsItem(arrQueue[i])->GetPriority() > AsItem(arrQueue[nBestItem])->GetPriority()))
            nBestItem = i;
    }
    if (nBestItem >= 0)
        return nBestItem;
    for (int i = 0; i < nCount; ++i) {
        if (arrQueue[i].m_nType == MESH_TASK_OBJECT || arrQueue[i].m_nType == MESH_TASK_PARTICLE_MESH)
            return i;
    }
    return 0;
}

}  // namespace

bool c_MESH_LOADER_THREAD::Start()
{
    {
        CCriticalSectionLock lock(m_lock);
        if (m_thread.IsRunning())
            return false;
        m_bAccepting = true;
    }
    return m_thread.Start([this](CWorkerThread& thread) { MeshLoaderThread(thread); });
}

void c_MESH_LOADER_THREAD::Stop()
{
    {
        CCriticalSectionLock lock(m_lock);
        m_bAccepting = false;
    }
    m_thread.Stop();
}

bool c_MESH_LOADER_THREAD::QueueTask(const SMeshLoaderTask& task)
{
    if (task.m_nType < MESH_TASK_ANIMATION || task.m_nType > MESH_TASK_SHADOW_MESH || !task.m_pObject) {
        REPORT_ERROR("Unknown mesh loader task %i", task.m_nType);
        return false;
    }
    bool bWasEmpty = false;
    {
        CCriticalSectionLock lock(m_lock);
        if (!m_bAccepting)
            return false;
        bWasEmpty = m_arrQueue.IsEmpty();
        m_arrQueue.Add(task);
    }
    // The worker drains the whole queue once woken, so only the first task needs to wake it.
    if (bWasEmpty)
        m_thread.QueueClosure([] {});
    return true;
}

void c_MESH_LOADER_THREAD::Drain()
{
    // Closures run only in the worker's alertable wait, which it enters once the queue is empty and no
    // task is running: the closure's run is the moment the loader is drained.
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    if (!m_thread.IsRunning() || !m_thread.QueueClosure([pDone] {
            pDone->store(true);
            pDone->notify_all();
        }))
        return;
    pDone->wait(false);
}

int c_MESH_LOADER_THREAD::GetPendingTaskCount()
{
    CCriticalSectionLock lock(m_lock);
    return m_arrQueue.GetSize();
}

void c_MESH_LOADER_THREAD::MeshLoaderThread(CWorkerThread& thread)
{
    for (;;) {
        // The stop is read before the queue: Stop refuses new tasks before it asks the thread to end, so
        // a queue found empty after the stop was seen stays empty. Read the other way round, tasks queued
        // between the two reads would be dropped.
        const bool bStopping = thread.IsStopRequested();
        SMeshLoaderTask task;
        if (TakeNextTask(task)) {
            RunTask(task);
            std::this_thread::yield();
            continue;
        }
        if (bStopping)
            return;
        thread.WaitAlertable(-1);
    }
}

bool c_MESH_LOADER_THREAD::TakeNextTask(SMeshLoaderTask& taskOut)
{
    CCriticalSectionLock lock(m_lock);
    if (m_arrQueue.IsEmpty())
        return false;
    const int nBest = PickTask(m_arrQueue);
    taskOut = m_arrQueue[nBest];
    m_arrQueue.RemoveAt(nBest);
    return true;
}

void c_MESH_LOADER_THREAD::RunTask(const SMeshLoaderTask& task)
{
    // The item may be deleted by its owner as soon as Run returns.
    AsItem(task)->Run();
}
