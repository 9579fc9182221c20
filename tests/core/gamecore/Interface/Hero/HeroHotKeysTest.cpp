// The hero screen fills the command bar: a bar slot key puts the skill under the pointer into that slot
// of the row shown, a skill button or an inventory item dropped on a bar slot does the same, and none of
// it happens without a bar; on the hero's own row only a dropped item goes in, into the player's first row.
#include "gamecore/Interface/Hero/HeroHotKeys.h"

#include "HeroScreenFixture.h"
#include "../Game/PadHintPanel.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GameInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int SLOT_KEY_SCAN_CODE = 2;  // bound to the bar's first slot key
constexpr int CONTEXT_KEY_SCAN_CODE = 57;
constexpr int FIRST_SLOT_KEY_COMMAND = 210;

// Skills 5, 22, 23 and 39 of the class.
class CHotKeySkills final : public IHeroSkillsSource {
public:
    bool ReadValues(SHeroPointValues& values) override
    {
        // Bit n of the first mask is skill n, while the second mask counts from 22. Its bits 0, 1
        // and 17 therefore stand for skills 22, 23 and 39.
        values.nFirstSkillMask = 1u << 5;
        values.nSecondSkillMask = (1u << 0) | (1u << 1) | (1u << 17);
        return true;
    }
    bool CanRaiseParameter(int) override { return false; }
    bool CanRaiseSkill(int, bool&) override { return false; }
    void GetParameterTexts(int, CSStringW&, CSStringW&) override {}
    CSStringW GetSkillTooltip(int) override { return CSStringW(); }
};

// Binds just two keys: scan code 2 to the first slot's command, 210, and scan code 57 to the
// context action, 230. Other keys have no action.
class CKeyBindings final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    int FindKeyActions(int nKey, int, SKeyActionHit* pHits, int nMax) override
    {
        // Without room for one hit nothing may be written, so a maximum below 1 counts as no
        // binding.
        if (nMax < 1 || (nKey != SLOT_KEY_SCAN_CODE && nKey != CONTEXT_KEY_SCAN_CODE))
            return 0;
        pHits[0].m_nCommand = nKey == SLOT_KEY_SCAN_CODE ? FIRST_SLOT_KEY_COMMAND : 230;
        return 1;
    }
};

// Builds a hero screen with the skills tab shown and loads a bar template, but opens no bar: each
// test decides that for itself. Row 1 is selected, since row 0 is the hero's own and takes no
// skills.
class HeroHotKeysTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // The hero screen's templates and a bar of ten slots along the foot of the screen.
        CDialogTemplateWriter writer;
        AddHeroScreenTemplates(writer);
        writer.Define("IDD_BAR", COMMAND_BAR_TEMPLATE);
        writer.BeginDialog("IDD_BAR", 0, 700, 540, 60, "WS_VISIBLE");
        for (int nSlot = 0; nSlot < 10; ++nSlot) {
            const std::string strId = "IDC_BAR_SLOT_" + std::to_string(nSlot);
            writer.Define(strId, COMMAND_BAR_FIRST_SLOT_ID + nSlot);
            // Slots start 52 units apart and are 48 wide, leaving a gap of 4. Slot 3, for example,
            // starts at 10 + 3 * 52 = 166, and slot 9 ends at 526, inside the bar's 540.
            writer.Control("PUSHBUTTON", true, "", strId, 10 + 52 * nSlot, 4, 48, 52);
        }
        writer.EndDialog();
        // The templates have to be loaded before the screen below is created from its resource,
        // and before a test opens the bar.
        LoadTemplates(writer);
        m_pPreviousGame = SetGameInterface(&m_keys);
        GetCustomCommandRows().Clear();
        // The rows are shared by all tests, so the selection is set here and not left as an
        // earlier test had it.
        GetCustomCommandRows().SetSelectedRow(1);
        m_pScreen.Attach(new CHeroDialog(HERO_TAB_SKILLS, {}, [](int nKind) -> CItemsControl* {
            return nKind == HERO_CONTROL_SKILLS ? new CHeroSkillsControl(std::make_unique<CHotKeySkills>()) : nullptr;
        }));
        ASSERT_TRUE(CreateDialogFromResource(*m_pScreen, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr));
        ASSERT_TRUE(m_pScreen->OpenDialog(AcceptCreate, 1, 0, 0));
        m_pSkills = dynamic_cast<CHeroSkillsControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_SKILLS));
        ASSERT_NE(m_pSkills, nullptr);
    }
    void TearDown() override
    {
        // The screen may be closed already, as after the context action key, or missing when SetUp
        // stopped early, because TearDown runs even then.
        if (m_pScreen.Get() && m_pScreen->IsCreated())
            m_pScreen->Close();
        m_pScreen.Release();
        CloseCommandBar();
        GetCustomCommandRows().Clear();
        // The key bindings are a member of this fixture, so the previous interface is put back
        // before they are destroyed, and after the screen that asks for them has gone.
        SetGameInterface(m_pPreviousGame);
        CHeroScreenTest::TearDown();
    }
    // Puts the pointer on the middle of an item. The item must exist on the screen, as its pointer
    // is used without a check.
    void PointAt(int nItemId)
    {
        const SInterfaceRect rect = m_pScreen->GetDlgItem(nItemId)->GetRect();
        m_host.m_nCursorX = (rect.left + rect.right) / 2;
        m_host.m_nCursorY = (rect.top + rect.bottom) / 2;
    }
    int PressKey(int nScanCode)
    {
        // The scan code travels through the interface root and not in the message, whose
        // parameters are both 0. A repeat count of 0 makes it a fresh press.
        InterfaceRoot().nCurrentKeyCode = nScanCode;
        InterfaceRoot().nCurrentKeyRepeat = 0;
        return m_pScreen->WindowProc(IMSG_KEYDOWN, 0, 0);
    }
    // Reads row 1 whichever row is selected. A row is only as long as its last filled slot needs,
    // so a slot past its end counts as empty.
    int32_t RowEntry(int nSlot) const
    {
        const std::vector<SCommandRowEntry>& arrRow = GetCustomCommandRows().GetRow(1);
        return size_t(nSlot) < arrRow.size() ? arrRow[size_t(nSlot)].m_nType : COMMAND_ROW_EMPTY;
    }

    CKeyBindings m_keys;
    IGameInterface* m_pPreviousGame = nullptr;
    CRef<CHeroDialog> m_pScreen;
    CHeroSkillsControl* m_pSkills = nullptr;
};

} // namespace

TEST_F(HeroHotKeysTest, ASlotKeyPutsTheSkillUnderThePointerIntoThatSlot)
{
    OpenCommandBar(false);
    ASSERT_NE(GetCommandBar(), nullptr);
    const struct {
        int nSkill;
        int32_t nEntry;  // what slot 0 of the row holds afterwards
    } CASES[] = {{22, 48}, {39, COMMAND_ROW_EMPTY}, {5, COMMAND_ROW_EMPTY}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.nSkill);
        // Each pass starts from an empty row 1, so an entry left by the skill before cannot pass
        // for this one's.
        GetCustomCommandRows().Clear();
        GetCustomCommandRows().SetSelectedRow(1);
        PointAt(HERO_SKILL_BUTTON_ID + c.nSkill);
        // Proves that the pointer really is on the skill. An empty slot for skills 39 and 5 then
        // comes from the skill and not from a missed button.
        EXPECT_EQ(m_pSkills->SkillAtPoint(m_host.m_nCursorX, m_host.m_nCursorY, false), c.nSkill);
        // The key is answered with 1 even when the skill cannot go into the bar, so it does not go
        // on to the game.
        EXPECT_EQ(PressKey(SLOT_KEY_SCAN_CODE), 1) << "the slot key is the screen's while it is open";
        EXPECT_EQ(RowEntry(0), c.nEntry);
    }
}

TEST_F(HeroHotKeysTest, WithoutABarOrOnTheHerosOwnRowTheSlotKeyGoesOnToTheGame)
{
    PointAt(HERO_SKILL_BUTTON_ID + 22);
    EXPECT_EQ(PressKey(SLOT_KEY_SCAN_CODE), 0) << "no bar";
    OpenCommandBar(false);
    // The bar is open now, so the selected row is the only thing left that can turn the key away.
    GetCustomCommandRows().SetSelectedRow(0);
    EXPECT_EQ(PressKey(SLOT_KEY_SCAN_CODE), 0) << "row 0 is not the player's";
    SDragInfo info;
    // The same skill does drag when row 1 is selected, so a drag is refused at its start and not
    // only at the drop.
    EXPECT_FALSE(m_pSkills->GetDragInfo(HERO_SKILL_BUTTON_ID + 22, 0, info));
}

TEST_F(HeroHotKeysTest, ADraggedSkillDroppedOnABarSlotFillsItAndOnlySkills22To38Drag)
{
    OpenCommandBar(false);
    SDragInfo info;
    // Skill 23 lies in the range that drags. Skills 39 and 5, tried below, are on either side of
    // it, and both have buttons here.
    ASSERT_TRUE(m_pSkills->GetDragInfo(HERO_SKILL_BUTTON_ID + 23, 0, info));
    EXPECT_EQ(info.nSecondId, HERO_SKILL_ICON_ID + 23) << "the level icon goes with the button";
    EXPECT_FALSE(m_pSkills->GetDragInfo(HERO_SKILL_BUTTON_ID + 39, 0, info));
    EXPECT_FALSE(m_pSkills->GetDragInfo(HERO_SKILL_BUTTON_ID + 5, 0, info));

    const SInterfaceRect rcSlot = GetCommandBar()->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 3)->GetRect();
    // The point is 2 pixels in from the corner of slot 3. The drop finds its slot from the
    // position alone and also makes that slot the selected one.
    m_pSkills->OnDrop(HERO_SKILL_BUTTON_ID + 23, rcSlot.left + 2, rcSlot.top + 2, 0);
    EXPECT_EQ(RowEntry(3), 49);
    EXPECT_EQ(GetCustomCommandRows().GetSelectedSlot(), 3);
    // A drop beside the bar assigns nothing.
    m_pSkills->OnDrop(HERO_SKILL_BUTTON_ID + 22, rcSlot.left + 2, rcSlot.top - 200, 0);
    EXPECT_EQ(RowEntry(0), COMMAND_ROW_EMPTY);
    // -1 stands for no slot, which is why the drop above the bar changed nothing.
    EXPECT_EQ(CommandBarSlotAt(rcSlot.left + 2, rcSlot.top - 200), -1);
}

TEST_F(HeroHotKeysTest, TheContextActionKeyClosesTheScreen)
{
    // Scan code 57 yields command 230. The answer is 1 although the screen has closed by then, so
    // the game does not act on the key as well.
    EXPECT_EQ(PressKey(CONTEXT_KEY_SCAN_CODE), 1);
    EXPECT_FALSE(m_pScreen->IsCreated());
}

TEST_F(HeroHotKeysTest, AnInventoryItemDroppedOnABarSlotFillsItInsteadOfGoingToTheGround)
{
    // The item is in the inventory before the control is made, so the new control finds it when it
    // fills its cells. The first argument, 7, is the entry id looked for below.
    m_pHero->GetHeroItems().m_aInventory = {Potions(7, 0, 0, 3)};
    auto* pGrid = new CHeroInventoryControl;
    m_pScreen->GetControls().Add(pGrid);
    int nCell = -1;
    // The cell is searched for by entry id, so the test does not depend on where the control
    // places the item.
    for (int i = 0; i < pGrid->GetCells().GetSize(); ++i)
        if (pGrid->GetCells()[i].m_item.m_nEntryId == 7)
            nCell = i;
    ASSERT_GE(nCell, 0);
    OpenCommandBar(false);
    const SInterfaceRect rcSlot = GetCommandBar()->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 2)->GetRect();

    // False tells the caller that the drop needs no further handling: the bar has taken the item.
    EXPECT_FALSE(pGrid->DropOnControl(nCell, rcSlot.left + 2, rcSlot.top + 2, nullptr, -1, -1, -1, 0));
    // A fatal check, because the row is indexed directly at 2 below and a shorter row would be
    // read past its end.
    ASSERT_GT(GetCustomCommandRows().GetRow(1).size(), 2u);
    EXPECT_EQ(RowEntry(2), COMMAND_ROW_INVENTORY_ITEM);
    EXPECT_EQ(GetCustomCommandRows().GetRow(1)[2].m_item.m_nEntryId, 7);
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "nothing dropped on the ground";

    // The hero's own row keeps its slots: the item goes into the player's first row, and off the bar's
    // slots nothing takes it, so the drop goes on as a drop beside the controls.
    GetCustomCommandRows().Clear();
    GetCustomCommandRows().SetSelectedRow(0);
    // With row 0 selected the item goes into row 1 at the same slot, and the selection moves to
    // row 1 so that the bar shows where it went.
    EXPECT_TRUE(DropItemOnCommandBar(pGrid->GetCells()[nCell].m_item, rcSlot.left + 2, rcSlot.top + 2));
    EXPECT_EQ(GetCustomCommandRows().GetSelectedRow(), 1);
    EXPECT_EQ(RowEntry(2), COMMAND_ROW_INVENTORY_ITEM);
    EXPECT_TRUE(GetCustomCommandRows().GetRow(0).empty());
    GetCustomCommandRows().SetSelectedRow(0);
    // The point lies 200 pixels above the slot. The selection must change only after a slot has
    // been found, or a miss would switch the player's row.
    EXPECT_FALSE(DropItemOnCommandBar(pGrid->GetCells()[nCell].m_item, rcSlot.left + 2, rcSlot.top - 200));
    EXPECT_EQ(GetCustomCommandRows().GetSelectedRow(), 0) << "a drop beside the bar leaves its row";
}

TEST_F(HeroHotKeysTest, ARightClickOnABarSlotEmptiesItUnlessAltIsHeld)
{
    OpenCommandBar(false);
    // Row 1, slot 1 receives entry type 48, the one that skill 22 has in the slot key test.
    ASSERT_TRUE(GetCustomCommandRows().SetEntry(1, 1, 48, 0, nullptr));
    const SInterfaceRect rcSlot = GetCommandBar()->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 1)->GetRect();
    // The click with Alt comes first, while the slot is full. The plain click after it then
    // empties the very entry that Alt had spared.
    m_host.m_bAlt = 1;
    m_pScreen->OnRButtonUp(rcSlot.left + 2, rcSlot.top + 2, 0);
    EXPECT_EQ(RowEntry(1), 48);
    m_host.m_bAlt = 0;
    EXPECT_EQ(m_pScreen->OnRButtonUp(rcSlot.left + 2, rcSlot.top + 2, 0), 1);
    EXPECT_EQ(RowEntry(1), COMMAND_ROW_EMPTY);
}

TEST_F(HeroHotKeysTest, ThePadFocusItemIsAHotKeyTargetWhenItsControlCanPutItIntoTheBar)
{
    m_host.m_bPad = 1;
    m_pHero->GetHeroItems().m_aInventory = {Potions(7, 0, 0, 3)};
    auto* pGrid = new CHeroInventoryControl;
    m_pScreen->GetControls().Add(pGrid);
    // The bar of the test's template: the pad's bar has a template of its own.
    const auto openBar = [&] {
        // The pad is off only while the bar opens. It must be on again afterwards, because the pad
        // focus and the pad's row are what the rest of the test is about.
        m_host.m_bPad = 0;
        OpenCommandBar(false);
        m_host.m_bPad = 1;
    };
    // Finds the item on the screen and hands it to the control that is to give it the focus. A
    // missing id is reported and skipped, so no null item is passed on.
    const auto focus = [&](CItemsControl& control, int nId) {
        auto* pItem = dynamic_cast<CSDialogItem*>(m_pScreen->GetDlgItem(nId));
        EXPECT_NE(pItem, nullptr) << nId;
        if (pItem)
            control.SelectPadItem(*pItem, 0);
    };
    // One row for each combination: the item decides in the first four, and the last repeats the
    // inventory item with the bar closed, which alone turns the answer to false.
    struct SCase {
        const char* szWhat;
        CItemsControl* pControl;
        int nId;
        bool bBar;
        bool bTarget;
    };
    const SCase aCases[] = {
        {"a skill with a bar command", m_pSkills, HERO_SKILL_BUTTON_ID + 22, true, true},
        {"skill 39, whose command needs an item", m_pSkills, HERO_SKILL_BUTTON_ID + 39, true, false},
        {"a skill without a bar command", m_pSkills, HERO_SKILL_BUTTON_ID + 5, true, false},
        {"an inventory item", pGrid, HERO_INVENTORY_FIRST_CELL_ID, true, true},
        {"an inventory item without a bar", pGrid, HERO_INVENTORY_FIRST_CELL_ID, false, false},
    };
    for (const SCase& c : aCases) {
        if (c.bBar)
            openBar();
        else
            CloseCommandBar();
        focus(*c.pControl, c.nId);
        SInterfaceRect rect;
        EXPECT_EQ(m_pScreen->GetPadFocusHotKeyTarget(rect), c.bTarget) << c.szWhat;
        if (c.bTarget) {
            // The rectangle is compared only for a target; for the other cases the test expects
            // nothing of its contents.
            EXPECT_EQ(rect, m_pScreen->GetDlgItem(c.nId)->GetRect()) << c.szWhat;
        }
    }

    // Defining it puts the skill into the bar's selected slot of the pad's row.
    openBar();
    // The entries are cleared before slot 4 is selected, so what is found there afterwards comes
    // from this call.
    GetCustomCommandRows().Clear();
    GetCustomCommandRows().SetSelectedSlot(4);
    EXPECT_TRUE(m_pSkills->DefineHotKey(HERO_SKILL_BUTTON_ID + 23, false));
    // With the pad on, the skill goes into row 4 and not into row 1, which the slot key and the
    // drops fill.
    const std::vector<SCommandRowEntry>& arrPadRow = GetCustomCommandRows().GetRow(4);
    ASSERT_GT(arrPadRow.size(), 4u);
    EXPECT_EQ(arrPadRow[4].m_nType, 49);
    GetCustomCommandRows().SetSelectedSlot(6);
    EXPECT_TRUE(m_pSkills->DefineHotKey(HERO_SKILL_BUTTON_ID + 22, true));
    // Slot 6 would need a row of at least 7 entries. The row still has the 5 that slot 4 required,
    // so the call with true only answered whether the skill could go in.
    EXPECT_EQ(GetCustomCommandRows().GetRow(4).size(), 5u) << "a test changes nothing";

    // The screen's pad line offers the hot key menu for such an item.
    {
        CPadHintPanel panel;
        g_bPadInfoSwitch = 1;
        // The focus is given after the panel exists, so that selecting the item writes the line
        // into it. The hot key text comes first, ahead of the four that belong to the tab.
        focus(*m_pSkills, HERO_SKILL_BUTTON_ID + 22);
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadContextMsgOpenHotKeyMenu",
                                                      "translateXPadContextMsgInventoryScroll",
                                                      "translateXPadContextMsgSetInventoryDialogTab",
                                                      "translateXPadContextMsgCloseInventoryDialog",
                                                      "translateXPadContextMsgBackHidesInfo"}));
    }

    // Off the skills, inventory and magic tabs nothing is a target.
    m_pScreen->SelectTab(HERO_TAB_REPUTATION, 0, 0);
    SInterfaceRect rect;
    // The pad is on and the bar still open, and the last item focused was skill 22, a valid target
    // until then. The change of tab is what takes the target away.
    EXPECT_FALSE(m_pScreen->GetPadFocusHotKeyTarget(rect));
}
