/*
 * Runs a worker thread that takes posted events off a queue and hands them to the handler with the
 * mutex released, until Stop clears the flag, drops the queue and joins.
 */
#include "platform/peer/PeerEventDelivery.h"

CPeerEventDelivery::~CPeerEventDelivery()
{
    Stop();
}

void CPeerEventDelivery::Start(IPeerHandler& handler)
{
    std::lock_guard lock(m_mutex);
    // A stopped thread has been joined and is no longer joinable, so Start works again after Stop;
    // a second Start while running changes nothing.
    if (m_bRunning || m_thread.joinable())
        return;
    m_bRunning = true;
    m_thread = std::thread([this, &handler] { DeliveryLoop(handler); });
}

void CPeerEventDelivery::Post(Event fnEvent)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_bRunning)
            return;
        m_queue.push_back(std::move(fnEvent));
    }
    m_wake.notify_one();
}

void CPeerEventDelivery::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bRunning = false;
        m_queue.clear();
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CPeerEventDelivery::DeliveryLoop(IPeerHandler& handler)
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return !m_bRunning || !m_queue.empty(); });
        if (!m_bRunning)
            return;
        Event fnEvent = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        fnEvent(handler);
        lock.lock();
    }
}
