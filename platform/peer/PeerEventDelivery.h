#pragma once
// Hands a transport's events to its handler on a thread of its own, in the order they were posted. The
// thread that posts (a transport's service thread) never waits for the handler: a handler may wait long
// for a lock of its own (a game that loads its world while holding it), and a transport that stops
// answering its links meanwhile would see them given up by the other side.
#include "platform/peer/PeerTransport.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CPeerEventDelivery {
public:
    using Event = std::function<void(IPeerHandler&)>;

    ~CPeerEventDelivery();

    // Starts handing events to the handler.
    void Start(IPeerHandler& handler);
    // Any thread; an event posted before Start or after Stop is dropped.
    void Post(Event fnEvent);
    // Returns once the event being handed over (if any) is done; the events not handed over yet are
    // dropped. Never call it from the handler.
    void Stop();

private:
    void DeliveryLoop(IPeerHandler& handler);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Event> m_queue;
    bool m_bRunning = false;
    std::thread m_thread;
};
