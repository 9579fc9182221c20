/*
 * Checks how settings text becomes an SServerSettings: a settings file and command-line arguments
 * are merged, bad input is refused with an exact message, and the help text names the listed
 * options. The tests call ParseServerSettings directly, with no server running, and read its
 * result through the settings, the help flag and the error text it fills in.
 */
#include "TempDir.h"
#include "server/ServerSettings.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ServerSettings, FileFirstThenTheCommandLine)
{
    CTempDir folder;
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the parser reads it.
    std::ofstream(folder.File("online.conf")) << "# comment\nport = 4000\nwelcome = Hello there\ntown = Fen#translateFen,1,2,0,0\n"
                                                 "chat-channels = Main,Trade\n";
    SServerSettings settings;
    // Starts as true so that the check below proves the parser clears it.
    bool bHelp = true;
    std::string strError;
    ASSERT_TRUE(ParseServerSettings({"--port=5000", "--settings", folder.File("online.conf"), "--town",
                                        "Moor#translateMoor,1,4,0,0", "--password-memory", "16"},
        settings, bHelp, strError))
        << strError;
    EXPECT_FALSE(bHelp);
    // The command line's 5000 wins over the file's 4000 although --port stands before --settings,
    // so the position of --settings does not matter.
    EXPECT_EQ(settings.nPort, 5000);
    EXPECT_EQ(settings.service.strWelcome, "Hello there");
    EXPECT_EQ(settings.service.chatChannels, (std::vector<std::string>{"Main", "Trade"}));
    // Towns from both replace the default town.
    ASSERT_EQ(settings.service.towns.size(), 2u);
    EXPECT_EQ(settings.service.towns[0].strName, "Fen#translateFen");
    EXPECT_EQ(settings.service.towns[1].strName, "Moor#translateMoor");
    // The numbers after a town's name fill values in order: 1,4,0,0 puts 4 at index 1.
    EXPECT_EQ(settings.service.towns[1].values[1], 4);
    // The option counts in KiB and the field in bytes: 16 becomes 16384.
    EXPECT_EQ(settings.service.passwordCost.nMemoryBytes, 16u * 1024);
    EXPECT_FALSE(settings.strDataFolder.empty());
}

TEST(ServerSettings, BadSettingsAreReported)
{
    struct Case {
        std::vector<std::string> args;
        // Compared word for word. A setting is named without its dashes, except where its value is
        // missing.
        std::string strError;
    } cases[] = {
        {{"--port", "70000"}, "bad value for port: 70000"},
        {{"--colour", "red"}, "unknown setting: colour"},
        {{"--port"}, "missing value for --port"},
        {{"stray"}, "unexpected argument: stray"},
        {{"--town", "OnlyName"}, "bad value for town: OnlyName"},
        {{"--chat-channels", "Main,<b>"}, "bad value for chat-channels: Main,<b>"},
        {{"--welcome", std::string(481, 'w')}, "bad value for welcome: " + std::string(481, 'w')},
        {{"--town", "Bad\"Town,1,1,0,0"}, "bad value for town: Bad\"Town,1,1,0,0"},
        {{"--game-key", ""}, "bad value for game-key: "},
        {{"--settings", "/nonexistent/online.conf"}, "cannot read the settings file /nonexistent/online.conf"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, so nothing a refused parse left behind reaches the next.
        SServerSettings settings;
        bool bHelp = false;
        std::string strError;
        EXPECT_FALSE(ParseServerSettings(c.args, settings, bHelp, strError));
        EXPECT_EQ(strError, c.strError);
    }
}

TEST(ServerSettings, HelpListsEverySetting)
{
    SServerSettings settings;
    bool bHelp = false;
    std::string strError;
    ASSERT_TRUE(ParseServerSettings({"--help"}, settings, bHelp, strError));
    // Asking for help counts as a successful parse, so a caller has to look at this flag as well
    // as at the result.
    EXPECT_TRUE(bHelp);
    for (const char* szName : {"--address", "--port", "--data-folder", "--certificate", "--private-key", "--settings",
             "--password-queue", "--login-wait", "--handshake-timeout", "--reply-timeout", "--max-connections", "--address-connections", "--login-attempts", "--address-failures",
             "--address-lockout", "--address-creations", "--channel-password-attempts", "--checking-bytes",
             "--gains-per-minute", "--gain-per-game", "--gain-per-hour", "--game-key"})
        EXPECT_NE(ServerSettingsHelp().find(szName), std::string::npos) << szName;
}
