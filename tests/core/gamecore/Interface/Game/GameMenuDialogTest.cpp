// The in-game menu: the pause it takes and lifts, the choices that close it before their screens open,
// the commands a single-player game ignores, the keys that close it and its templates.
#include "gamecore/Interface/Game/GameMenuDialog.h"

#include "../Controls/ControlsFixture.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the calls in one list in the order they come, so a test can check that the pause is
// lifted before a screen opens. The yes-or-no questions about the game and the keys are left out
// of the list, so the menu may ask them freely without changing what a test expects.
class CMenuHostLog final : public IGameMenuHost {
public:
    bool RequestPause() override
    {
        // Logged whatever the answer is, so an expected list starts with "pause" even when the
        // menu gets no pause of its own.
        m_arrCalls.push_back("pause");
        return m_nPauseAnswer;
    }
    void ResumeGame() override { m_arrCalls.push_back("resume"); }
    bool IsNetworkGame() override { return m_bNetwork; }
    bool IsChannelGame() override { return m_bChannel; }
    bool HasSetUpChannelGame() override { return false; }
    bool IsMenuShortcutKey(int nKey) override { return nKey == 1; }
    void OpenSaveLoad(bool bSave) override { m_arrCalls.push_back(bSave ? "save" : "load"); }
    void EndGame() override { m_arrCalls.push_back("end"); }
    void ShowPlayersStats() override { m_arrCalls.push_back("players"); }
    void ShowGuildsStats() override { m_arrCalls.push_back("guilds"); }
    void OpenOptions() override { m_arrCalls.push_back("options"); }
    void OpenPadHelp() override { m_arrCalls.push_back("help"); }
    void SetUpOrStartChannelGame() override { m_arrCalls.push_back("channel"); }
    void ToggleNetworkPlayers() override { m_arrCalls.push_back("network players"); }

    std::vector<std::string> m_arrCalls;
    // With 1 the menu holds the pause and lifts it on closing; with 0 the game was already paused,
    // and closing must not log "resume".
    int m_nPauseAnswer = 1;
    bool m_bNetwork = false;
    bool m_bChannel = false;
};

// Accepts the creation and answers 0 to every other message, which leaves the commands to the
// menu's own handling.
int AcceptMenuCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

class GameMenuDialogTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // The host is a member of this fixture, so TearDown puts the previous one back before the
        // member goes.
        m_pPrevious = SetGameMenuHost(&m_host);
    }
    void TearDown() override
    {
        SetGameMenuHost(m_pPrevious);
        CControlsTest::TearDown();
    }
    CRef<CGameMenuDialog> Open()
    {
        CRef<CGameMenuDialog> pMenu(new CGameMenuDialog);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(pMenu->Create({0, 0, 200, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(pMenu->OpenDialog(AcceptMenuCreate, 1, 0, 0));
        return pMenu;
    }
    // Hides the base fixture's member of the same name; a test reaches that one as
    // CControlsTest::m_host.
    CMenuHostLog m_host;
    IGameMenuHost* m_pPrevious = nullptr;
};

} // namespace

TEST_F(GameMenuDialogTest, AChoiceClosesTheMenuAndLiftsItsPauseBeforeItsScreenOpens)
{
    CRef<CGameMenuDialog> pMenu = Open();
    EXPECT_EQ(pMenu->IsPausedByMenu(), 1);
    EXPECT_EQ(pMenu->WindowProc(DMSG_COMMAND, GAME_MENU_LOAD, 0), 1);
    EXPECT_FALSE(pMenu->IsCreated());
    EXPECT_EQ(m_host.m_arrCalls, (std::vector<std::string>{"pause", "resume", "load"}));
}

TEST_F(GameMenuDialogTest, AMenuOpenedOnAPausedGameResumesNothingAndChannelCommandsNeedAChannel)
{
    m_host.m_nPauseAnswer = 0;
    struct SCase {
        int nCommand;
        bool bChannel;
        std::vector<std::string> arrCalls;
    };
    // A channel command without a channel and the unknown command 4242 still close the menu but
    // open nothing, so "pause" stays alone in their lists.
    const SCase arrCases[] = {
        {GAME_MENU_PLAYERS_STATS, false, {"pause"}},
        {GAME_MENU_GUILDS_STATS, false, {"pause"}},
        {GAME_MENU_PLAYERS_STATS, true, {"pause", "players"}},
        {GAME_MENU_CHANNEL_GAME, true, {"pause", "channel"}},
        {GAME_MENU_NETWORK_PLAYERS, false, {"pause"}},
        {GAME_MENU_SAVE, false, {"pause", "save"}},
        {GAME_MENU_OPTIONS, false, {"pause", "options"}},
        {4242, false, {"pause"}},
    };
    for (const SCase& c : arrCases) {
        // The host is shared by all cases. It is cleared before the menu opens, since opening
        // already logs "pause".
        m_host.m_arrCalls.clear();
        m_host.m_bChannel = c.bChannel;
        CRef<CGameMenuDialog> pMenu = Open();
        pMenu->WindowProc(DMSG_COMMAND, c.nCommand, 0);
        EXPECT_FALSE(pMenu->IsCreated()) << c.nCommand;
        EXPECT_EQ(m_host.m_arrCalls, c.arrCalls) << c.nCommand;
    }
}

// With a game pad active the menu leaves the pad's input alone (the pointer hides over it); without one it
// takes it as every dialog does.
TEST_F(GameMenuDialogTest, TheMenuTakesPadInputOnlyWhileNoPadIsActive)
{
    CRef<CGameMenuDialog> pMenu = Open();
    CTestInterfaceHost& interfaceHost = CControlsTest::m_host;
    interfaceHost.m_bPad = false;
    EXPECT_EQ(pMenu->TakesPadInput(), 1);
    interfaceHost.m_bPad = true;
    EXPECT_EQ(pMenu->TakesPadInput(), 0);
    interfaceHost.m_bPad = false;
}

TEST_F(GameMenuDialogTest, TheShortcutsReleaseEscapeAndThePadCloseTheMenu)
{
    // A key released as the input layer hands it to the interface root: scan code, then the key word.
    const auto Release = [](int nScanCode, int nKeyWord) {
        const int32_t arrParams[2] = {nScanCode, nKeyWord};
        return RouteInterfaceMessage(arrParams, IMSG_KEYUP, 0);
    };
    CRef<CGameMenuDialog> pMenu = Open();
    // The shift binds before the or: 'A' | 'a' << 8 is 0x41 | 0x6100 = 0x6141, one character in
    // each byte. Scan code 2 is no shortcut, so the menu stays open.
    Release(2, 'A' | 'a' << 8);
    EXPECT_TRUE(pMenu->IsCreated()) << "another key";
    // The shortcut (scan code 1) whatever its key word; its release is not taken.
    Release(1, 'B');
    EXPECT_FALSE(pMenu->IsCreated());
    pMenu = Open();
    // The same scan code as the shortcut, but the key word now holds Escape (27) in both bytes,
    // 0x1B1B, and this time the release is taken.
    EXPECT_EQ(Release(1, 27 | 27 << 8), 1);
    EXPECT_FALSE(pMenu->IsCreated());
    pMenu = Open();
    EXPECT_EQ(pMenu->OnXPadButtonDown(4), 1);
    EXPECT_FALSE(pMenu->IsCreated());
    // With all three flags set the channel's template wins over the network's; the last flag
    // chooses the pad form.
    EXPECT_EQ(GameMenuTemplate(true, true, true), GAME_MENU_TEMPLATE_CHANNEL_PAD);
    EXPECT_EQ(GameMenuTemplate(false, true, false), GAME_MENU_TEMPLATE_NETWORK);
    EXPECT_EQ(GameMenuTemplate(false, false, true), GAME_MENU_TEMPLATE_SINGLE_PAD);
}
