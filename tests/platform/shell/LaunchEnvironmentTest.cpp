/*
 * Checks the questions a program asks of its surroundings at launch and exit: which addresses may
 * go to the desktop, what the desktop answers to fixed checks, and where a file lies above a
 * starting folder.
 */
#include "platform/shell/LaunchEnvironment.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(LaunchEnvironment, OnlyWebAddressesMayBeOpenedAtExit)
{
    struct Case {
        const char* szUrl;
        bool bOpenable;
    };
    // The scheme matches in either case and must stand at the very start, with something after it.
    // A space or a line break further on refuses the whole address.
    const Case cases[] = {
        {"https://example.org/download", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"https://a.org/x y", false},
        {"https://a.org/\n--help", false},
        {"-https://a.org", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableUrl(c.szUrl), c.bOpenable) << (c.szUrl ? c.szUrl : "(null)");
    // Length is limited as well: these 3008 characters are well formed but too many.
    EXPECT_FALSE(IsOpenableUrl(("https://" + std::string(3000, 'a')).c_str()));
    EXPECT_FALSE(OpenUrlOnDesktop("/bin/sh"));
}

TEST(LaunchEnvironment, TheDesktopAnswersTheLaunchChecks)
{
    EXPECT_EQ(QueryParentalAccess(), 1);
    EXPECT_FALSE(IsRemoteSession());
    EXPECT_FALSE(IsMediaCenterHost());
}

TEST(LaunchEnvironment, FindsTheNearestFolderHoldingAFile)
{
    CTempDir dir;
    const std::filesystem::path deep = dir.Path() / "a" / "b" / "c";
    std::filesystem::create_directories(deep);
    std::ofstream(dir.File("a/machine.hive")) << "";
    // The file lies two folders above the start, so a limit of 3 reaches it and a limit of 1 gives
    // the empty string.
    EXPECT_EQ(FindFolderHolding(deep.string(), "machine.hive", 3), (dir.Path() / "a").string());
    EXPECT_EQ(FindFolderHolding(deep.string(), "machine.hive", 1), "");
    EXPECT_FALSE(GetExecutableFolder().empty());
}
