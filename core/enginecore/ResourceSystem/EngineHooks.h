#pragma once
// What the resource readers and the asynchronous file loader need of the 3D engine: its loader thread,
// its on-screen message list and its IO statistics switch. The engine sits above this library, so it
// installs these when it starts and removes them when it stops; until then background work runs at
// once on the caller and messages are dropped.

// One piece of background work for the engine's loader thread.
class c_ASYNCTASK_ITEM {
public:
    // Does the work; runs on the loader thread.
    virtual void Run() = 0;
    // Text naming the work, for traces.
    virtual const char* GetName() const = 0;
    // Non-zero when somebody already waits for this item: it goes before the others.
    virtual int IsUrgent() const = 0;
    // Among items of equal urgency the highest priority goes first.
    virtual int GetPriority() const = 0;

protected:
    // Items are owned and deleted by whoever queued them, never through this interface.
    ~c_ASYNCTASK_ITEM() = default;
};

// Queues an item on the loader thread; false when it was not queued.
using AsyncTaskQueueFn = bool (*)(c_ASYNCTASK_ITEM* pItem);
// Appends a printf-style line to the engine's message list.
using EngineMessageFn = void (*)(const char* szFormat, ...);

// Installs the loader thread's queue (null removes it); engine start and shutdown, main thread.
void SetAsyncTaskQueue(AsyncTaskQueueFn pfnQueue);
// Queues the item on the installed loader thread; false when none is installed or it refused.
bool QueueAsyncTask(c_ASYNCTASK_ITEM* pItem);

// Installs the message list and the switch that announces every opened resource file (null: none).
void SetEngineMessageHooks(EngineMessageFn pfnPrint, const int* pnIOStatistics);
// The installed message printer, or null.
EngineMessageFn GetEngineMessagePrinter();
// True while the engine's IO statistics switch is on.
bool IsEngineIOStatisticsOn();
