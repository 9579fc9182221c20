// Two users meet in one town of the real online service on the loopback address: the game's connection
// (Ann, driving the dialogs) and a second connection in the same process (Bob). Everything travels
// through the server, which relays each user's data with the real sender.
#include "TownDialogFixture.h"
#include "common/WaitUntil.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "gamecore/Session/SettingsKey.h"
#include "OnlineTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class OnlineTownMeetingTest : public COnlineTownDialogTest {
protected:
    void SetUp() override
    {
        COnlineTownDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_MENU", ZN_USER_MENU_TEMPLATE);
        writer.BeginDialog("IDD_MENU", 0, 0, 200, 200, "WS_VISIBLE");
        writer.Define("IDC_TRADE", ID_ZN_INVITE_TO_TRADE);
        writer.Control("PUSHBUTTON", true, "Trade", "IDC_TRADE", 10, 70, 80, 20);
        writer.EndDialog();
        writer.Define("IDD_INVITE", INVITE_TEMPLATE);
        writer.BeginDialog("IDD_INVITE", 0, 0, 300, 100, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
        GetSession().m_bGameRunning = 1;
        GetSession().m_bChannelGame = 1;
    }
    template <class Fn> static bool PumpUntil(Fn fnCondition)
    {
        return WaitUntil([&] {
            PumpOnlineEvents();
            return fnCondition();
        });
    }
    // Logs the connection in, creating the account when the service does not know it.
    void LogIn(CZNConnection& connection, const char16_t* szName)
    {
        SNetTlsTrust trust;
        trust.strCertificateFile = m_server.Certificate();
        connection.SetTlsTrust(trust);
        connection.Initialize({}, {}, "English");
        m_side.screens.clear();
        connection.Connect(u"127.0.0.1", m_server.Port(), szName, u"secret");
        ASSERT_TRUE(PumpUntil([&] {
            return connection.IsLoggedIn() || std::count(m_side.screens.begin(), m_side.screens.end(), ONLINE_SCREEN_LOGIN) > 0;
        }));
        if (!connection.IsLoggedIn()) {
            connection.CreateAccount(szName, u"secret", u"", u"", 30, 0, u"");
            ASSERT_TRUE(PumpUntil([&] { return connection.IsLoggedIn(); }));
        }
    }
    void JoinTown(CZNConnection& connection)
    {
        connection.RequestJoinGameChannel("Town.zco", 0, u"Quellmoor#translateTownQuellmoor", "start");
        ASSERT_TRUE(PumpUntil([&] { return !connection.GetJoinedGameChannel().empty(); }));
    }
    // The remote hero the side made for a user id, null when none.
    SRemoteHero* HeroOf(const CZNConnection& connection, std::u16string_view name)
    {
        const int nIndex = connection.FindGameChannelUserByName(name);
        return nIndex < 0 ? nullptr : static_cast<SRemoteHero*>(connection.GetGameChannelUsers()[size_t(nIndex)].hHero);
    }

    COnlineServer m_server;
};

TEST_F(OnlineTownMeetingTest, TwoUsersSeeEachOthersHeroesMoveChatAndAnInvitationReachesTheOther)
{
    CRegistryKeyPair key = OpenSettingsKey("Network");
    key.WriteDword("ZarnoNet_ServerPort", m_server.Port());
    key.WriteString("ZarnoNet_TrustedCertificate", m_server.Certificate());
    ConnectOnline();
    CZNConnection& ann = *GetOnlineConnection();
    CZNConnection bob;
    LogIn(ann, u"Ann");
    LogIn(bob, u"Bob");
    m_side.localHero[0] = 1000;
    m_side.localHero[1] = 2000;
    JoinTown(ann);
    JoinTown(bob);

    // Each sees the other's hero where it stands.
    ASSERT_TRUE(PumpUntil([&] { return HeroOf(ann, u"Bob") && HeroOf(bob, u"Ann"); }));
    EXPECT_EQ(HeroOf(bob, u"Ann")->nX, 1000);
    EXPECT_EQ(HeroOf(bob, u"Ann")->record, m_side.localRecord);

    // Ann walks: Bob sees her hero move.
    m_side.localHero[0] = 1500;
    m_side.localHero[1] = 2500;
    // A tick far enough after the join for the report interval to have passed.
    ann.Tick(1000000);
    ASSERT_TRUE(PumpUntil([&] { return HeroOf(bob, u"Ann")->nX == 1500; }));
    EXPECT_EQ(HeroOf(bob, u"Ann")->nY, 2500);

    // A chat line reaches both users of the town as typed, quotes and per cent signs included.
    m_side.chat.clear();
    ann.ProcessChatInput(u"hello \"town\" 100%");
    ASSERT_TRUE(PumpUntil([&] { return m_side.chat.size() >= 2; }));
    EXPECT_EQ(m_side.chat[0], u"Ann: hello \"town\" 100%");
    EXPECT_EQ(m_side.chat[1], m_side.chat[0]);

    // Ann invites Bob to trade from his menu: the command arrives at Bob's side from Ann.
    const int nBob = ann.GetGameChannelUsers()[size_t(ann.FindGameChannelUserByName(u"Bob"))].nUserId;
    m_side.commands.clear();
    CZNUserMenuDialog* pMenu = ShowZNUserMenuDialog(nBob);
    ASSERT_NE(pMenu, nullptr);
    pMenu->WindowProc(DMSG_COMMAND, ID_ZN_INVITE_TO_TRADE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_side.commands.empty(); }));
    const int nAnn = bob.GetGameChannelUsers()[size_t(bob.FindGameChannelUserByName(u"Ann"))].nUserId;
    EXPECT_EQ(m_side.commands[0].first, nAnn);
    const CRef<CCommand> pCommand = RestoreUserCommand(m_side.commands[0].second.data(), m_side.commands[0].second.size());
    ASSERT_TRUE(pCommand);
    EXPECT_EQ(pCommand->GetType(), INVITATION_COMMAND_TRADE);
    EXPECT_TRUE(IsInvitationPending(INVITATION_TRADE, nBob)) << "Ann awaits Bob's answer";

    // Bob leaves: his hero leaves Ann's town.
    bob.CloseConnection();
    ASSERT_TRUE(PumpUntil([&] { return ann.FindGameChannelUserByName(u"Bob") < 0; }));
}

} // namespace
