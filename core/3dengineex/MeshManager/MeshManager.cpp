#include "3dengineex/MeshManager/MeshManager.h"

#include "enginecore/ResourceSystem/EngineHooks.h"

namespace {

// Never destroyed: Destroy stops the thread, and nothing may run during static destruction.
c_MESH_LOADER_THREAD& LoaderThread()
{
    static c_MESH_LOADER_THREAD* s_pThread = new c_MESH_LOADER_THREAD;
    return *s_pThread;
}

bool QueueCoreTask(c_ASYNCTASK_ITEM* pItem)
{
    return c_MESH_MANAGER::QueueTask({MESH_TASK_ASYNC_ITEM, pItem});
}

}  // namespace

bool c_MESH_MANAGER::Init()
{
    if (!LoaderThread().Start())
        return false;
    SetAsyncTaskQueue(&QueueCoreTask);
    return true;
}

void c_MESH_MANAGER::Destroy()
{
    SetAsyncTaskQueue(nullptr);
    LoaderThread().Stop();
}

bool c_MESH_MANAGER::QueueTask(const SMeshLoaderTask& task)
{
    return LoaderThread().QueueTask(task);
}

int c_MESH_MANAGER::GetPendingTaskCount()
{
    return LoaderThread().GetPendingTaskCount();
}
