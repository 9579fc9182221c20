#pragma once
// A thread of its own that other threads hand work to by queuing closures: a queued closure runs on
// the worker, in queue order, the next time the worker waits alertably (WaitAlertable). This is how
// the program wakes its worker threads and gives them work. Start and Stop are explicit; Stop wakes
// the worker, lets it finish and joins it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CWorkerThread {
public:
    using Closure = std::function<void()>;
    using Body = std::function<void(CWorkerThread&)>;

    CWorkerThread() = default;
    // Stops a running thread.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the thread running fnBody, which should return soon after IsStopRequested turns true.
    // Without a body the thread only runs queued closures. False when already running.
    bool Start(Body fnBody = {});
    // Asks the body to end, wakes it and waits for the thread. Closures still queued run on the
    // worker before it ends. Does nothing when not running; must not be called on the worker itself.
    void Stop();

    // Queues a closure for the worker's next alertable wait. False (and the closure dropped) when the
    // thread is not running or is stopping.
    bool QueueClosure(Closure fnClosure);

    // On the worker: runs the queued closures; when there are none, first waits up to nTimeoutMs
    // (negative: no limit) for a closure or a stop request. Returns the number of closures run.
    int WaitAlertable(int nTimeoutMs);

    bool IsStopRequested() const;
    bool IsRunning() const { return m_thread.joinable(); }
    // True when called on the worker thread.
    bool IsCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void ThreadMain(Body fnBody);
    int RunQueued(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Closure> m_queue;
    bool m_bStopRequested = false;
    bool m_bAccepting = false;
    std::thread m_thread;
};
