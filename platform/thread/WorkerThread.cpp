/*
 * Runs closures from other threads on one worker. QueueClosure and Stop change the shared state
 * under m_mutex and then signal m_wake; WaitAlertable sleeps on it and has RunQueued empty the
 * queue. ThreadMain runs the body, or a plain wait loop, and drains what is left before the thread
 * ends.
 */
#include "platform/thread/WorkerThread.h"

#include <chrono>

CWorkerThread::~CWorkerThread()
{
    Stop();
}

bool CWorkerThread::Start(Body fnBody)
{
    std::lock_guard lock(m_mutex);
    // A body that has returned still leaves the thread joinable, so Start fails until Stop has
    // joined it.
    if (m_thread.joinable())
        return false;
    m_bStopRequested = false;
    m_bAccepting = true;
    m_thread = std::thread(&CWorkerThread::ThreadMain, this, std::move(fnBody));
    return true;
}

void CWorkerThread::Stop()
{
    // A thread cannot join itself, so a call on the worker returns without even asking for a stop.
    if (!m_thread.joinable() || IsCurrentThread())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_bStopRequested = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_thread = std::thread();
}

bool CWorkerThread::QueueClosure(Closure fnClosure)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_bAccepting || m_bStopRequested)
            return false;
        m_queue.push_back(std::move(fnClosure));
    }
    m_wake.notify_all();
    return true;
}

int CWorkerThread::WaitAlertable(int nTimeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_queue.empty() || m_bStopRequested; };
    if (nTimeoutMs < 0)
        m_wake.wait(lock, ready);
    else
        m_wake.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), ready);
    return RunQueued(lock);
}

bool CWorkerThread::IsStopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_bStopRequested;
}

// Runs what is queued now, outside the lock so that a closure may queue more (those wait for the next
// alertable wait).
int CWorkerThread::RunQueued(std::unique_lock<std::mutex>& lock)
{
    std::deque<Closure> batch;
    batch.swap(m_queue);
    lock.unlock();
    for (Closure& fnClosure : batch)
        fnClosure();
    lock.lock();
    return int(batch.size());
}

void CWorkerThread::ThreadMain(Body fnBody)
{
    if (fnBody) {
        fnBody(*this);
    } else {
        while (!IsStopRequested())
            WaitAlertable(-1);
    }
    // Nothing queued before the stop is lost: it runs here, and nothing new is accepted.
    std::unique_lock lock(m_mutex);
    // Cleared under the lock that QueueClosure also takes, so no closure can slip in after the
    // last drain.
    m_bAccepting = false;
    while (!m_queue.empty())
        RunQueued(lock);
}
