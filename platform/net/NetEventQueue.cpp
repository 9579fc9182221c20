/*
 * Keeps one process-wide list of closures behind a mutex, filled from several threads and emptied
 * in posting order by the pump.
 */
#include "NetEventQueue.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace {

struct SNetEvent {
    NetEventToken nToken;
    std::function<void()> fnEvent;
};

struct SNetEventQueueState {
    std::mutex mutex;
    std::deque<SNetEvent> events;
    std::atomic<NetEventToken> nNextToken{1};
};

SNetEventQueueState& NetQueue()
{
    static SNetEventQueueState s_queue;
    return s_queue;
}

} // namespace

NetEventToken NewNetEventToken()
{
    // Counts up from 1, so an owner can use 0 for having no token yet.
    return NetQueue().nNextToken++;
}

void PostNetEvent(NetEventToken nToken, std::function<void()> fnEvent)
{
    std::lock_guard lock(NetQueue().mutex);
    NetQueue().events.push_back({nToken, std::move(fnEvent)});
}

void RevokeNetEvents(NetEventToken nToken)
{
    std::lock_guard lock(NetQueue().mutex);
    std::erase_if(NetQueue().events, [nToken](const SNetEvent& event) { return event.nToken == nToken; });
}

int PumpNetEvents()
{
    int nRun = 0;
    for (;;) {
        SNetEvent event;
        {
            // Taken one at a time: a closure may revoke the events behind it.
            std::lock_guard lock(NetQueue().mutex);
            if (NetQueue().events.empty())
                return nRun;
            event = std::move(NetQueue().events.front());
            NetQueue().events.pop_front();
        }
        // Runs with the lock released: the mutex is not recursive, and a closure that posts or
        // revokes would otherwise block on itself.
        event.fnEvent();
        ++nRun;
    }
}
