#pragma once
// The mesh loader thread: a worker that runs the engine's background tasks (loads of meshes, terrain,
// whole files) one at a time. Tasks are queued from the main thread; queuing onto an empty queue wakes
// the worker with a queued closure, and the worker sleeps in an alertable wait while it has nothing to
// do. Stop lets the worker finish the tasks already queued, so every queued item runs exactly once.
#include "enginecore/StdLib/Array.h"
#include "platform/thread/CriticalSection.h"
#include "platform/thread/WorkerThread.h"

// Task types of the loader queue. Every target is a c_ASYNCTASK_ITEM whose Run does the work; the type
// decides when it runs (TakeNextTask).
constexpr int MESH_TASK_ANIMATION = 1;
constexpr int MESH_TASK_OBJECT = 2;
constexpr int MESH_TASK_DISTANT_LAND = 3;
constexpr int MESH_TASK_TERRAIN = 4;
constexpr int MESH_TASK_DISTANT_MESH = 5;
constexpr int MESH_TASK_PARTICLE_MESH = 6;
constexpr int MESH_TASK_ASYNC_ITEM = 7;
constexpr int MESH_TASK_SHADOW_MESH = 8;

// One queued task: its type and the object it works on.
struct SMeshLoaderTask {
    int m_nType = 0;
    void* m_pObject = nullptr;
};

class c_MESH_LOADER_THREAD {
public:
    c_MESH_LOADER_THREAD() = default;
    // Stops a running thread.
    ~c_MESH_LOADER_THREAD() { Stop(); }
    c_MESH_LOADER_THREAD(const c_MESH_LOADER_THREAD&) = delete;
    c_MESH_LOADER_THREAD& operator=(const c_MESH_LOADER_THREAD&) = delete;

    // Starts the worker; false when it already runs.
    bool Start();
    // Runs what is still queued, then ends the worker and joins it.
    void Stop();

    // Appends a task and wakes the worker when the queue was empty. False (nothing queued) for an
    // unknown type or a null object, or when the worker is not running.
    bool QueueTask(const SMeshLoaderTask& task);
    // Returns once every task queued before the call has run (at once when the worker is not running).
    // Not to be called on the worker itself.
    void Drain();
    // Tasks queued and not yet taken by the worker.
    int GetPendingTaskCount();
    bool IsRunning() const { return m_thread.IsRunning(); }

private:
    // The worker's loop.
    void MeshLoaderThread(CWorkerThread& thread);
    // Takes the next task: shadow meshes first; then, in queue order, distant land, terrain and the
    // objects, particle meshes and items someone waits for; then the item of highest priority (the
    // oldest of equals); then the oldest object or particle mesh; then the oldest task.
    bool TakeNextTask(SMeshLoaderTask& taskOut);
    static void RunTask(const SMeshLoaderTask& task);

    CCriticalSection m_lock;
    CSArray<SMeshLoaderTask> m_arrQueue;
    bool m_bAccepting = false;
    CWorkerThread m_thread;
};
