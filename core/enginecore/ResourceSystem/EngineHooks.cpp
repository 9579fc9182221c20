/*
 * Holds the hooks as process-wide atomics, null until set; each use loads its pointer once, so the
 * pointer tested is the one used.
 */
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <atomic>

namespace {
// Atomic: the loader thread reads them while the engine may be starting or stopping.
std::atomic<AsyncTaskQueueFn> s_pfnQueue{nullptr};
std::atomic<EngineMessageFn> s_pfnPrint{nullptr};
std::atomic<const int*> s_pnIOStatistics{nullptr};
}  // namespace

void SetAsyncTaskQueue(AsyncTaskQueueFn pfnQueue)
{
    s_pfnQueue.store(pfnQueue);
}

bool QueueAsyncTask(c_ASYNCTASK_ITEM* pItem)
{
    const AsyncTaskQueueFn pfnQueue = s_pfnQueue.load();
    // A null item is refused here and never reaches the installed queue.
    return pfnQueue && pItem && pfnQueue(pItem);
}

void SetEngineMessageHooks(EngineMessageFn pfnPrint, const int* pnIOStatistics)
{
    s_pfnPrint.store(pfnPrint);
    // Only the address is kept, so the int must stay alive until another pointer or null replaces
    // it.
    s_pnIOStatistics.store(pnIOStatistics);
}

EngineMessageFn GetEngineMessagePrinter()
{
    return s_pfnPrint.load();
}

bool IsEngineIOStatisticsOn()
{
    const int* pnSwitch = s_pnIOStatistics.load();
    return pnSwitch && *pnSwitch != 0;
}
