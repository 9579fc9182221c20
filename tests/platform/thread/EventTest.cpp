/*
 * Checks both kinds of event: one that a successful wait clears, and one that stays set until
 * Reset.
 */
#include "platform/thread/Event.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Event, AutoResetReleasesOneWaitManualResetStaysSet)
{
    CEvent autoEvent(false, true);
    EXPECT_TRUE(autoEvent.Wait(0));
    EXPECT_FALSE(autoEvent.Wait(0));

    CEvent manualEvent(true, false);
    EXPECT_FALSE(manualEvent.Wait(0));
    manualEvent.Set();
    EXPECT_TRUE(manualEvent.Wait(0));
    EXPECT_TRUE(manualEvent.Wait(0));
    manualEvent.Reset();
    EXPECT_FALSE(manualEvent.IsSet());
}

TEST(Event, SetWakesAWaitingThread)
{
    CEvent event(false, false);
    std::thread waiter([&] { EXPECT_TRUE(event.Wait(-1)); });
    // This may run before the thread waits; the event stays set until then, so the wake-up is not
    // lost.
    event.Set();
    waiter.join();
    EXPECT_FALSE(event.IsSet());
}
