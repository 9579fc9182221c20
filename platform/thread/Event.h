#pragma once
#include <condition_variable>
#include <mutex>

// A signalled-or-not event, as the program's events are. A manual-reset event stays signalled until
// Reset and releases every waiter; an auto-reset event releases one waiter and resets itself.
class CEvent {
public:
    CEvent(bool bManualReset, bool bInitiallySet) : m_bManualReset(bManualReset), m_bSet(bInitiallySet) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // Waits up to nTimeoutMs (negative: no limit) for the event; false when the time ran out.
    bool Wait(int nTimeoutMs);
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signalled;
    bool m_bManualReset;
    bool m_bSet;
};
