/*
 * Enters a section by polling, so waiters get it in no set order.
 */
#include "platform/thread/CriticalSection.h"

#include <chrono>
#include <thread>

void EnterCriticalSectionSpin(CCriticalSection& section)
{
    while (!section.TryEnter())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
