/*
 * Drives the game's one online connection through its free functions, over a settings store that
 * outlives each connection, so a second ConnectOnline reads back what the first one saved.
 * COnlineTestSide takes the game's place and records the screens asked for, which shows whether
 * the user was given a choice of server or the connection was started at once.
 */
#include "gamecore/network/Online/OnlineConnection.h"

#include "OnlineTestSide.h"

#include "common/TempDir.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

// The game's connection over a settings store in a temporary folder.
class OnlineConnectionTest : public ::testing::Test {
protected:
    OnlineConnectionTest()
    {
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_settings.Path().string());
    }
    ~OnlineConnectionTest() override
    {
        // The connection goes first, while the store is still open; m_side and the folder are
        // members and outlive this body.
        CloseOnlineConnection(0, nullptr);
        GetRegistryStore().Close();
    }

    CTempDir m_settings;
    COnlineTestSide m_side;
};

} // namespace

TEST_F(OnlineConnectionTest, ServerNamesWithQuotesAndPercentSignsSurviveASaveAndAReload)
{
    // Without a connection there is no list to add to, hence -1; later calls return the new
    // entry's index.
    EXPECT_EQ(AddOnlineServer(u"x", u"y"), -1);
    ConnectOnline();
    EXPECT_EQ(AddOnlineServer(u"My \"best\" 100% server", u"host.example"), 0);
    EXPECT_EQ(AddOnlineServer(u"Second", u"10.0.0.2"), 1);
    // Index 5 lies beyond the two entries, so the list stays as it is.
    RemoveOnlineServer(5);
    ConnectOnline(); // a new connection reads the list again
    const std::vector<CZNHostInfo>& servers = GetOnlineConnection()->GetServerList();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].strName, u"My \"best\" 100% server");
    EXPECT_EQ(servers[1].strAddress, u"10.0.0.2");
    // Two servers: the choice is the user's.
    EXPECT_EQ(m_side.screens.back(), ONLINE_SCREEN_SELECT_SERVER);
    EXPECT_EQ(ConnectToOnlineServer(-1), 0);
    EXPECT_EQ(ConnectToOnlineServer(2), 0);
}

TEST_F(OnlineConnectionTest, TheOnlyServerIsConnectedAtOnceUnlessTheSettingsAskForTheChoice)
{
    ConnectOnline();
    AddOnlineServer(u"Local", u"127.0.0.1");
    m_side.screens.clear();
    ConnectOnline();
    EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_CONNECTING});
    // Starts at 1, so the 0 expected below can only have come from the store.
    uint32_t nShow = 1;
    EXPECT_TRUE(OpenSettingsKey("Network").ReadDword("ZarnoNet_ShowSelectServerDlg", nShow));
    EXPECT_EQ(nShow, 0u);
    EXPECT_TRUE(OpenSettingsKey("Network").ReadDword("ZarnoNet_ServerPort", nShow));
    EXPECT_EQ(nShow, 17171u);

    OpenSettingsKey("Network").WriteDword("ZarnoNet_ShowSelectServerDlg", 1);
    m_side.screens.clear();
    ConnectOnline();
    EXPECT_EQ(m_side.screens, std::vector<int>{ONLINE_SCREEN_SELECT_SERVER});
}

TEST_F(OnlineConnectionTest, ClosingSilentlyStaysOnTheScreenAndEndsTheService)
{
    ConnectOnline();
    m_side.screens.clear();
    EXPECT_EQ(CloseOnlineConnection(0, ""), 1);
    EXPECT_EQ(GetOnlineConnection(), nullptr);
    EXPECT_TRUE(m_side.screens.empty());
    EXPECT_TRUE(m_side.messages.empty());
    EXPECT_EQ(CheckOnlineReconnect(), 0);
    EXPECT_EQ(SendOnlineExistingLogin(u"pw", u"Ann"), 0);
}
