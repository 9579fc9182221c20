#include "platform/window/Clipboard.h"

#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// While a window system runs, a copy goes to its clipboard, where other programs paste it from, and a
// paste reads what they put there.
TEST(Clipboard, WithVideoRunningTextGoesThroughTheWindowSystemsClipboard)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(StartVideo());
    ASSERT_TRUE(SetClipboardText("copied in the game"));
    char* szSystem = SDL_GetClipboardText();
    EXPECT_STREQ(szSystem, "copied in the game");
    SDL_free(szSystem);
    ASSERT_EQ(SDL_SetClipboardText("copied elsewhere"), 0);
    std::string strPasted;
    EXPECT_TRUE(GetClipboardText(strPasted));
    EXPECT_EQ(strPasted, "copied elsewhere");
    StopVideo();
    unsetenv("SDL_VIDEODRIVER");
}
