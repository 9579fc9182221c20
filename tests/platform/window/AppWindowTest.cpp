/*
 * Opens, resizes and paints a window on SDL's dummy driver, and checks that no window opens
 * without video. Video has to be started before a window is created, and the window has to be gone
 * before video stops.
 */
#include "platform/window/AppWindow.h"

#include "platform/window/VideoSystem.h"
#include "platform/window/WindowEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Runs on the headless driver whatever the machine has, so the test does not depend on a display.
TEST(AppWindow, OpensResizesAndPaintsHeadless)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(StartVideo());
    EXPECT_TRUE(IsHeadlessVideo());
    {
        // The block ends the window's life before StopVideo.
        CAppWindow window;
        ASSERT_TRUE(window.Create(320, 200, false));
        EXPECT_TRUE(window.IsForeground());
        window.SetMode(640, 480, true);
        EXPECT_EQ(window.GetWidth(), 640);
        EXPECT_TRUE(window.IsFullScreen());
        const std::vector<uint32_t> arrPixels(16 * 8, 0xFF112233);
        EXPECT_TRUE(window.PaintPicture(arrPixels.data(), 16, 8, 10, 10, 0x445566));
        SWindowEvent event;
        // Takes events until none is left; the test needs the queue to run dry, not particular
        // events.
        while (GetWindowEventSource().Poll(event)) {
        }
    }
    StopVideo();
    // The variable belongs to the whole process, so it is removed for the tests that follow.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(IsVideoStarted());
}

TEST(AppWindow, WithoutVideoNoWindowOpens)
{
    CAppWindow window;
    EXPECT_FALSE(window.Create(320, 200, false));
    EXPECT_FALSE(window.IsOpen());
}
