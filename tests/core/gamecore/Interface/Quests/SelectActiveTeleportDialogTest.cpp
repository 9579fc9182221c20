// The teleport choice: the pause it takes and lifts, the command a choice issues, and the release of the
// teleport's choosing state when the player closes it without choosing.
#include "gamecore/Interface/Quests/SelectActiveTeleportDialog.h"

#include "QuestsFixture.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Quests/ActiveTeleportMapControl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint32_t RECEIVING = QUESTS_MAP_TELEPORT_ON | QUESTS_MAP_TELEPORT_RECEIVING;

class SelectActiveTeleportDialogTest : public CQuestsScreenTest {
protected:
    void SetUp() override
    {
        CQuestsScreenTest::SetUp();
        m_game.AddTwoLevels();
        m_pSource = m_game.AddTeleport(0, 300, 300, RECEIVING, 1);
        m_pTarget = m_game.AddTeleport(0, 900, 900, RECEIVING, 1);
    }
    CSelectActiveTeleportDialog& Open()
    {
        auto* pDialog = new CSelectActiveTeleportDialog(m_pSource);
        OpenHost(pDialog);
        return *pDialog;
    }
    CStoreable* m_pSource = nullptr;
    CStoreable* m_pTarget = nullptr;
};

} // namespace

TEST_F(SelectActiveTeleportDialogTest, ChoosingATeleportIssuesTheTravelOnceAndLiftsThePause)
{
    CSelectActiveTeleportDialog& dialog = Open();
    EXPECT_EQ(m_game.m_nPauseRequests, 1);
    CActiveTeleportMapControl* pMap = dialog.GetMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_EQ(pMap->GetMarks().size(), 2u);
    EXPECT_EQ(pMap->OnIconClicked(1), 1);
    EXPECT_EQ(m_orders.m_arrTypes, (std::vector<int32_t>{COMMAND_TRAVEL_THROUGH_TELEPORT}));
    EXPECT_EQ(m_orders.m_arrTargets, (std::vector<CStoreable*>{m_pTarget}));
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(m_game.m_nResumes, 1);
}

TEST_F(SelectActiveTeleportDialogTest, ClosingWithoutAChoiceReleasesTheChoosingTeleport)
{
    struct SCase {
        const char* szHow;
        void (*pfnClose)(CSelectActiveTeleportDialog&, CFakeQuestsGame&);
    };
    const SCase arrCases[] = {
        {"Escape", [](CSelectActiveTeleportDialog& d, CFakeQuestsGame&) { d.OnKeyUp(27, 0); }},
        {"close button",
         [](CSelectActiveTeleportDialog& d, CFakeQuestsGame&) { d.WindowProc(DMSG_COMMAND, SELECT_TELEPORT_CLOSE_ID, 0); }},
        {"pad back", [](CSelectActiveTeleportDialog& d, CFakeQuestsGame&) { d.OnXPadButtonDown(11); }},
        {"hero gone",
         [](CSelectActiveTeleportDialog& d, CFakeQuestsGame& game) {
             game.m_bHeroActive = false;
             d.WindowProc(ITEMS_MSG_TIMER, 0, 0);
         }},
    };
    for (const SCase& c : arrCases) {
        m_orders = CRecordedOrders();
        m_game.m_bHeroActive = true;
        m_game.m_nResumes = 0;
        CSelectActiveTeleportDialog& dialog = Open();
        c.pfnClose(dialog, m_game);
        EXPECT_FALSE(dialog.IsCreated()) << c.szHow;
        // The hero's choice of the teleport it stands in sends it away: the teleport takes travellers again.
        EXPECT_EQ(m_orders.m_arrTargets, (std::vector<CStoreable*>{m_pSource})) << c.szHow;
        EXPECT_EQ(m_orders.m_arrTypes, (std::vector<int32_t>{COMMAND_TRAVEL_THROUGH_TELEPORT})) << c.szHow;
        EXPECT_EQ(m_game.m_nResumes, 1) << c.szHow;
        m_pDialog.Release();
    }
}

TEST_F(SelectActiveTeleportDialogTest, APauseTheDialogDidNotTakeIsLeftAloneAndAnInactiveHeroOpensNothing)
{
    m_game.m_nPauseAnswer = 0;  // a network game, or a game paused already
    CSelectActiveTeleportDialog& dialog = Open();
    dialog.OnKeyUp(27, 0);
    EXPECT_EQ(m_game.m_nResumes, 0);
    m_game.m_bHeroActive = false;
    EXPECT_EQ(OpenSelectActiveTeleportDialog(m_pSource), nullptr);
}

// The pad's Back shows or hides the pad's line and leaves the choice open; a game saved meanwhile keeps
// the teleports the choice shows and the one it was opened from.
TEST_F(SelectActiveTeleportDialogTest, BackTogglesThePadLineAndASaveKeepsItsTeleports)
{
    CSelectActiveTeleportDialog& dialog = Open();
    const int bBefore = g_bPadInfoSwitch;
    EXPECT_EQ(dialog.OnXPadButtonDown(PAD_BUTTON_BACK), 1);
    EXPECT_NE(g_bPadInfoSwitch, bBefore);
    dialog.OnXPadButtonDown(PAD_BUTTON_BACK);
    EXPECT_EQ(g_bPadInfoSwitch, bBefore);
    EXPECT_TRUE(dialog.IsCreated()) << "Back does not close the choice";

    std::vector<CRef<CStoreable>> arrHeld;
    dialog.CollectReferences(arrHeld);
    const auto holds = [&](CStoreable* pObject) {
        return std::any_of(arrHeld.begin(), arrHeld.end(), [&](const CRef<CStoreable>& p) { return p.Get() == pObject; });
    };
    EXPECT_TRUE(holds(m_pTarget)) << "the teleport the map offers";
    ASSERT_FALSE(arrHeld.empty());
    EXPECT_EQ(arrHeld.back().Get(), m_pSource) << "the teleport the choice was opened from";
}

// With the pad the choice opens with the pointer at the centre of the map, where the stick's search for
// the nearest teleport starts.
TEST_F(SelectActiveTeleportDialogTest, WithThePadTheChoiceOpensWithThePointerOnTheMapsCentre)
{
    m_host.m_bPad = 1;
    m_host.m_nCursorX = m_host.m_nCursorY = 1;
    CSelectActiveTeleportDialog& dialog = Open();
    const auto* pMap = dynamic_cast<const CQuestsMapControl*>(dialog.GetControls().FindById(ACTIVE_TELEPORT_MAP_CONTROL_ID));
    ASSERT_NE(pMap, nullptr);
    const SInterfaceRect& rcMap = pMap->GetView().rcMap;
    ASSERT_GT(rcMap.Width(), 2);
    EXPECT_EQ(m_host.m_nCursorX, (rcMap.left + rcMap.right) / 2);
    EXPECT_EQ(m_host.m_nCursorY, (rcMap.top + rcMap.bottom) / 2);
}
