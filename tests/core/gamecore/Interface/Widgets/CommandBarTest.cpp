// The command bar: row 0 from the command list with the hero's best potion (gone once it is drunk), the
// custom rows' entries with placeholders only while editing, the usable-slot search from beyond the last
// slot, the pad ring's timing, the ring on the bar (its slots, its selection, the pad buttons and the hero
// screen beside it), and the keys that open the bar on a row and run its slots.
#include "gamecore/Interface/Widgets/CommandBar.h"

#include "../Hero/ItemScreenFixture.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "../../Graph/PresentationTestHost.h"
#include "../Controls/ToolkitFixture.h"
#include "../Game/PadHintPanel.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Interface/Hero/CommandBarRing.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

CCommandInfo Info(int32_t nType, int nSlot, int32_t nExcluded = 0, int32_t nDisabled = 0)
{
    // Only the fields the bar's rules read are filled in. The group is the command's slot in row
    // 0, a nonzero nExcluded keeps it out of that row, and a nonzero nDisabled makes its entry
    // unusable.
    CCommandInfo info;
    info[COMMAND_INFO_TYPE] = nType;
    info[COMMAND_INFO_FLAGS] = nExcluded;
    info[COMMAND_INFO_DISABLED] = nDisabled;
    info[COMMAND_INFO_GROUP] = nSlot;
    return info;
}

// The skills page of a hero screen as one button that the pad focus can rest on.
class CFocusPage : public CItemsControl {
public:
    static constexpr int BUTTON_ID = 77;
    int GetId() const override { return HERO_CONTROL_SKILLS; }
    void Attach(CItemsControlArray* pOwner) override
    {
        // The base class attaches first, because the button is created on the dialog that
        // GetDialog() returns.
        CItemsControl::Attach(pOwner);
        auto* pButton = new CSButton;
        pButton->Create(CSStringW(u"F"), WS_VISIBLE | WS_POPUP, 0, {500, 300, 540, 340}, GetDialog(), BUTTON_ID, nullptr);
        AddDialogItem(pButton);
    }
    // Its button holds something a bar slot can take.
    bool DefineHotKey(int nItemId, bool) override { return nItemId == BUTTON_ID; }
};

class CommandBarTest : public CLocalHeroScreenTest {
protected:
    // The bar's template: 200 x 60 with two slots.
    static void LoadBarTemplate(CTempDir& dir)
    {
        CDialogTemplateWriter writer;
        writer.Define("IDD_BAR", COMMAND_BAR_TEMPLATE);
        writer.BeginDialog("IDD_BAR", 0, 0, 200, 60, "WS_VISIBLE");
        for (int nSlot = 0; nSlot < 2; ++nSlot) {
            const std::string strId = "IDC_SLOT" + std::to_string(nSlot);
            writer.Define(strId, COMMAND_BAR_FIRST_SLOT_ID + nSlot);
            // Slot 0 covers x from 10 to 50 and slot 1 from 60 to 100, both y from 10 to 50.
            writer.Control("PUSHBUTTON", true, "S", strId, 10 + 50 * nSlot, 10, 40, 40, "WS_VISIBLE");
        }
        writer.EndDialog();
        LoadWrittenTemplates(writer, dir);
    }
    // The pad's bar: eight ring slots, one per direction, round the slot that shows the selection, each
    // with its frame; the mark of the open ring.
    static constexpr int PAD_SLOTS = 9;
    static void LoadPadBarTemplate(CTempDir& dir)
    {
        CDialogTemplateWriter writer;
        writer.Define("IDD_PAD_BAR", COMMAND_BAR_PAD_TEMPLATE);
        writer.Define("IDC_RING", COMMAND_BAR_RING_MARK_ID);
        writer.BeginDialog("IDD_PAD_BAR", 0, 0, 150, 150, "WS_VISIBLE");
        // The slots simply lie in a line, because the ring goes by their ids and not by their
        // places. Slots 0 to 7 are the directions, and the last, 8, is the one that shows the
        // selection.
        for (int nSlot = 0; nSlot < PAD_SLOTS; ++nSlot) {
            const std::string strSlot = "IDC_SLOT" + std::to_string(nSlot), strFrame = "IDC_FRAME" + std::to_string(nSlot);
            writer.Define(strSlot, COMMAND_BAR_FIRST_SLOT_ID + nSlot);
            writer.Define(strFrame, COMMAND_BAR_FIRST_FRAME_ID + nSlot);
            writer.Control("LTEXT", true, "", strFrame, 10 * nSlot, 0, 10, 10, "WS_VISIBLE");
            writer.Control("PUSHBUTTON", true, "S", strSlot, 10 * nSlot, 20, 10, 10, "WS_VISIBLE");
        }
        writer.Control("LTEXT", true, "", "IDC_RING", 0, 140, 100, 10, "WS_VISIBLE");
        writer.EndDialog();
        LoadWrittenTemplates(writer, dir);
    }
    // The pad's bar opened with the pad in use, on the rows as the test left them.
    CCommandsDialog* OpenPadBar(CTempDir& dir)
    {
        LoadPadBarTemplate(dir);
        // The pad has to be reported before the bar opens, so that the bar is built from the pad
        // template with its nine slots.
        m_host.m_bPad = 1;
        OpenCommandBar(false);
        return GetCommandBar();
    }
    bool Shown(CCommandsDialog& bar, int nId)
    {
        // An item that does not exist counts as not shown, so a false result alone does not prove
        // that the item is there and hidden.
        CInterfaceItem* pItem = bar.GetDlgItem(nId);
        return pItem && pItem->IsVisible();
    }
    // One timer message at the interface time now; the clock then moves on by a tick.
    void Tick(CCommandsDialog& bar)
    {
        // The message is handled before the clock moves. N calls starting at time T are therefore
        // handled at T to T + N - 1, which is what the delay loops below rely on.
        bar.WindowProc(ITEMS_MSG_TIMER, 0, 0);
        ++m_host.m_nTime;
    }
    void SetUp() override
    {
        CLocalHeroScreenTest::SetUp();
        // The hero is 50 points short of full, so the potion restoring 40 has wounds to heal and
        // can be picked for the bar.
        m_pHero->SetHitPoints(m_pHero->GetMaxHitPoints() - 50);
    }
    // A healing potion of its own block restoring nHitPoints.
    static CInventoryItem HealingPotion(int32_t nHitPoints, int32_t nEntryId)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        // The restored points are the 32-bit value at index 11 of the block, bytes 44 to 47. The
        // rest stays zero. Copying the bytes avoids any demand on the buffer's alignment.
        std::memcpy(arrBlock.data() + 4 * 11, &nHitPoints, 4);
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), 1, arrBlock.data(), nEntryId, 0, 0);
        item.m_nCount = 1;
        return item;
    }
};

} // namespace

TEST_F(CommandBarTest, RowZeroShowsTheBestPotionUntilItIsDrunk)
{
    CCommandInfoArray arrCommands;
    arrCommands.AddOrMerge(Info(50, 0));
    arrCommands.AddOrMerge(Info(COMMAND_BAR_HIT_POINT_POTION, 1));
    arrCommands.AddOrMerge(Info(52, 2, 1));  // not for row 0
    // The potion command only reserves slot 1. What appears there is an inventory item entry
    // pointing at the potion the hero carries, here entry id 9.
    m_pHero->GetHeroItems().m_aInventory = {HealingPotion(40, 9)};
    CCommandBarEntries arrEntries(4);
    BuildDefaultRow(arrCommands, m_pHero.Get(), arrEntries);
    EXPECT_EQ(arrEntries[0].GetType(), 50);
    EXPECT_EQ(arrEntries[1].GetType(), COMMAND_ROW_INVENTORY_ITEM);
    EXPECT_EQ(arrEntries[1].m_info[COMMAND_INFO_ARG_A], 9) << "the potion's entry id";
    EXPECT_TRUE(arrEntries[2].IsEmpty());

    m_pHero->GetHeroItems().m_aInventory.clear();
    // Built into the same array again without clearing it, so this also shows that the old potion
    // entry is removed and not merely left unwritten.
    BuildDefaultRow(arrCommands, m_pHero.Get(), arrEntries);
    EXPECT_TRUE(arrEntries[1].IsEmpty()) << "the last potion was drunk";
}

TEST_F(CommandBarTest, CustomRowsShowPlaceholdersOnlyWhileTheRowsAreEdited)
{
    CCommandInfoArray arrCommands;
    arrCommands.AddOrMerge(Info(50, 3));
    arrCommands.AddOrMerge(Info(53, 4, 1));
    // One row holds each kind of entry: a plain command, a link to a row 0 slot, an excluded
    // command, an item by entry id and a cast by magic slot. The output has six places, one more
    // than the row, to check that the extra one ends up empty.
    std::vector<SCommandRowEntry> arrRow(5);
    arrRow[0].m_nType = 50;
    arrRow[1].m_nType = COMMAND_ROW_FIRST_LINK + 3;  // the command row 0 keeps in slot 3
    arrRow[2].m_nType = 53;                          // excluded from row 0
    arrRow[3].m_nType = COMMAND_ROW_INVENTORY_ITEM;  // an item the hero does not hold
    arrRow[3].m_nIndex = 77;
    arrRow[3].m_item = Item("HealingPotion", 77);
    arrRow[4].m_nType = COMMAND_BAR_CAST;            // magic slot 1, which holds no card
    arrRow[4].m_nIndex = 1;

    CCommandBarEntries arrEntries(6);
    BuildCustomRow(arrRow, arrCommands, m_pHero.Get(), false, arrEntries);
    EXPECT_EQ(arrEntries[0].GetType(), 50);
    // Command 50 has slot 3 in row 0, but here it stands in slot 0, so the copied command must
    // carry the group of the place it is shown in.
    EXPECT_EQ(arrEntries[0].m_info[COMMAND_INFO_GROUP], 0) << "shown in its own slot";
    EXPECT_EQ(arrEntries[1].GetType(), 50);
    EXPECT_TRUE(arrEntries[2].IsEmpty());
    EXPECT_TRUE(arrEntries[3].IsEmpty());
    EXPECT_TRUE(arrEntries[4].IsEmpty());
    EXPECT_TRUE(arrEntries[5].IsEmpty()) << "beyond the row";

    // The same row while it is being edited: entries that cannot run now come back so they can be
    // seen and moved, but the missing item and the empty cast are disabled.
    BuildCustomRow(arrRow, arrCommands, m_pHero.Get(), true, arrEntries);
    EXPECT_EQ(arrEntries[2].GetType(), 53);
    EXPECT_EQ(arrEntries[3].GetType(), COMMAND_ROW_INVENTORY_ITEM);
    EXPECT_FALSE(arrEntries[3].IsEnabled());
    EXPECT_EQ(arrEntries[4].GetType(), COMMAND_BAR_CAST);
    EXPECT_EQ(arrEntries[4].m_info[COMMAND_INFO_ARG_A], 1);
    EXPECT_FALSE(arrEntries[4].IsEnabled());

    // The hero now holds entry 77, which is what the row's entry is matched by. The count shown,
    // 4, is that of the piece in the inventory, not of the copy kept in the row.
    m_pHero->GetHeroItems().m_aInventory = {Item("HealingPotion", 77, 4)};
    BuildCustomRow(arrRow, arrCommands, m_pHero.Get(), false, arrEntries);
    EXPECT_EQ(arrEntries[3].m_info[COMMAND_INFO_EXTRA], 4) << "the pieces held";
}

TEST_F(CommandBarTest, TheUsableSlotSearchStartsWithinTheSlotsAndWraps)
{
    CCommandBarEntries arrEntries(4);
    arrEntries[1].m_info = Info(50, 1);
    arrEntries[3].m_info = Info(COMMAND_BAR_CAST_AT_TARGET, 3, 0, 1);
    // Slot 99 is brought back to the last slot, 3. Its cast is disabled and slot 0 is empty, so
    // the search wraps round to slot 1.
    EXPECT_EQ(FindUsableSlot(99, arrEntries, true, 0), 1) << "from the last slot, wrapping";
    // The other direction goes from 0 to 3, 2 and then 1, skipping the disabled cast and the empty
    // slot.
    EXPECT_EQ(FindUsableSlot(0, arrEntries, false, 0), 1);
    // With a type given, command 50 no longer counts. The one cast is disabled, so there is no
    // match and the result is -1, as it is for a bar without slots.
    EXPECT_EQ(FindUsableSlot(0, arrEntries, true, COMMAND_BAR_CAST_AT_TARGET), -1) << "the cast is disabled";
    EXPECT_EQ(FindUsableSlot(0, CCommandBarEntries{}, true, 0), -1);
}

TEST_F(CommandBarTest, ThePadRingOpensAfterAHeldDirectionAndClosesAfterItsDelay)
{
    // The flags are up, down, left and right, and the directions count clockwise from 0 for up: up
    // and right together give 1, right alone 2, down 4.
    EXPECT_EQ(PadRingDirection(true, false, false, true, -1), 1);
    EXPECT_EQ(PadRingDirection(true, true, false, false, 6), 6) << "opposites keep the stored direction";
    // Without a held direction the stored one is dropped: the result is -1 and not 3.
    EXPECT_EQ(PadRingDirection(false, false, false, false, 3), -1);

    CCommandBarPadRing ring;
    // The hold begins at tick 0, so every tick below the delay still returns -1, and the ring
    // opens exactly when the tick equals the delay.
    for (uint32_t nTick = 0; nTick < COMMAND_BAR_RING_OPEN_DELAY; ++nTick)
        EXPECT_EQ(ring.Update(2, nTick, false), -1) << nTick;
    EXPECT_FALSE(ring.IsOpen());
    EXPECT_EQ(ring.Update(2, COMMAND_BAR_RING_OPEN_DELAY, false), 2) << "held long enough";
    EXPECT_TRUE(ring.IsOpen());
    EXPECT_EQ(ring.Update(4, 20, false), 4) << "an open ring follows at once";
    // The closing delay counts from tick 20, the last one with a direction, and not from the first
    // empty update at 21. The ring is therefore still open one tick before 20 plus the delay and
    // closed on it.
    ring.Update(-1, 21, false);
    ring.Update(-1, 20 + COMMAND_BAR_RING_CLOSE_DELAY - 1, false);
    EXPECT_TRUE(ring.IsOpen());
    ring.Update(-1, 20 + COMMAND_BAR_RING_CLOSE_DELAY, false);
    EXPECT_FALSE(ring.IsOpen());

    CCommandBarPadRing quick;
    EXPECT_EQ(quick.Update(5, 100, true), 5) << "the hero screen on top opens it at once";
}

TEST_F(CommandBarTest, TheBarAdoptsItsSlotsAndFollowsTheRowsItShows)
{
    // The bar listens to the global rows, not to a copy, so the test has to work on this object
    // and empty it again at the end.
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    rows.SetSelectedRow(1);
    m_pHero->GetHeroItems().m_aInventory = {Item("HealingPotion", 31, 2)};

    CRef<CCommandsDialog> pBar(new CCommandsDialog);
    // The bar is put together by hand, without a template, so its slots and the item look must
    // exist before the create message below makes it adopt them.
    ASSERT_TRUE(pBar->Create({0, 0, 200, 60}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    for (int nSlot = 0; nSlot < 2; ++nSlot) {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(CSStringW(u"S"), WS_VISIBLE | WS_POPUP, 0, {10 + 50 * nSlot, 10, 50 + 50 * nSlot, 50},
                                    pBar.Get(), COMMAND_BAR_FIRST_SLOT_ID + nSlot, nullptr));
    }
    // The look of item entries: 30 x 30.
    auto* pItemLook = new CSButton;
    ASSERT_TRUE(pItemLook->Create(CSStringW(), WS_POPUP, 0, {0, 0, 30, 30}, pBar.Get(), COMMAND_BAR_ITEM_LOOK_ID, nullptr));
    // Adopting replaces the plain buttons: the same ids now lead to CInventoryItemButton items,
    // and the look's item is gone from the dialog.
    pBar->WindowProc(DMSG_CREATE, 0, 0);
    ASSERT_EQ(pBar->GetSlotCount(), 2);
    EXPECT_NE(dynamic_cast<CInventoryItemButton*>(pBar->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 1)), nullptr);
    EXPECT_EQ(pBar->GetDlgItem(COMMAND_BAR_ITEM_LOOK_ID), nullptr) << "a look's item only lends its look";
    EXPECT_TRUE(pBar->GetEntries()[1].IsEmpty());

    // The potion goes onto slot 1 of the row shown: the bar shows it at once, in the item look centred in
    // the slot, with its count.
    const TranslateFn pfnBefore = TranslateHook;
    // The count text comes from a translated format, so the hook answers that one key with "%d"
    // and passes the others on. It must be in place during SetItem, because the bar refreshes
    // inside that call, and it is global, so it is put back right after.
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        if (std::string(szKey) != "translateCommandInventoryItemCountFormat")
            return TranslateKeyUnchanged(strText, szKey);
        strText = CSStringW(u"%d");
        return 1;
    };
    ASSERT_TRUE(rows.SetItem(1, 1, m_pHero->GetHeroItems().m_aInventory[0]));
    TranslateHook = pfnBefore;
    EXPECT_EQ(pBar->GetEntries()[1].GetType(), COMMAND_ROW_INVENTORY_ITEM);
    EXPECT_EQ(pBar->GetEntries()[1].m_info[COMMAND_INFO_EXTRA], 2);
    auto* pSlot = dynamic_cast<CSDialogItem*>(pBar->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 1));
    // Slot 1 spans 60 to 100 by 10 to 50, with its centre at (80, 30). The 30 x 30 look reaches 15
    // each way from there: 65 to 95 by 15 to 45.
    EXPECT_EQ(pSlot->GetRect(), (SInterfaceRect{65, 15, 95, 45}));
    EXPECT_EQ(std::u16string(pSlot->GetControlText().GetText()), u"2");
    // The slots keep their place in the bar when it moves.
    pBar->Move(100, 200);
    pBar->Refresh();
    // The old rectangle shifted by the bar's move of (100, 200): 65 becomes 165 and 15 becomes
    // 215. Refreshing must not add the shift a second time.
    EXPECT_EQ(pSlot->GetRect(), (SInterfaceRect{165, 215, 195, 245}));
    pBar->DestroyWindow();
    pBar.Release();
    rows.Clear();
}

TEST_F(CommandBarTest, ASpellSlotPutsItsCardIntoTheMagicSlotOnlyWhenTheHeroHoldsIt)
{
    // A local set of rows is enough here, because the call takes the hero and goes through the
    // order path without needing a bar.
    CCustomCommandRows rows;
    rows.SetSelectedRow(1);
    std::vector<SCommandRowEntry> arrRow(1);
    arrRow[0] = {COMMAND_ROW_SPELL, 2, Item("HealingPotion", 0, 3)};
    rows.SetRow(1, arrRow);
    EXPECT_FALSE(rows.UseSpellEntryOfSelectedRow(0, m_pHero.Get())) << "the hero holds no such card";
    m_pHero->GetHeroItems().m_aInventory = {Item("HealingPotion", 5)};
    EXPECT_TRUE(rows.UseSpellEntryOfSelectedRow(0, m_pHero.Get()));
    // One order after two calls: the refused call issued nothing. Parameter 7 is the magic slot
    // kept in the entry, 2, and parameter 9 the template of its card.
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, COMMAND_ROW_USE_SPELL_CARD);
    EXPECT_EQ(m_path.Issued()[0].params,
              (std::map<int, int32_t>{{1, 3}, {7, 2}, {9, static_cast<int32_t>(GetUpdateIdByName("HealingPotion"))}}));
    EXPECT_FALSE(rows.UseSpellEntryOfSelectedRow(1, m_pHero.Get())) << "no such slot";
    rows.SetSelectedRow(0);
    EXPECT_FALSE(rows.UseSpellEntryOfSelectedRow(0, m_pHero.Get())) << "row 0 holds no spell slots";
}

TEST_F(CommandBarTest, TheSelectedSpellIsTheSelectedCastOrWithoutAPadTheFirstOne)
{
    CCommandBarEntries arrEntries(3);
    arrEntries[0].m_info = Info(50, 0);
    arrEntries[1].m_info = Info(COMMAND_BAR_CAST_AT_TARGET, 1);
    arrEntries[1].m_info[COMMAND_INFO_ARG_A] = 2;
    int32_t nSpell = -1;
    // The magic slot is the cast's first argument, 2, and not the bar slot it stands in, 1. A
    // wanted slot of -1 accepts any cast.
    EXPECT_TRUE(GetSelectedSpell(arrEntries, 1, -1, true, nSpell));
    EXPECT_EQ(nSpell, 2);
    EXPECT_FALSE(GetSelectedSpell(arrEntries, 0, -1, true, nSpell)) << "with a pad only the selected slot counts";
    // Slot 0 is selected and holds no cast. Without a pad the whole bar is searched instead, and
    // the cast of magic slot 2 is found. Asking for magic slot 1 finds none.
    EXPECT_TRUE(GetSelectedSpell(arrEntries, 0, 2, false, nSpell));
    EXPECT_FALSE(GetSelectedSpell(arrEntries, 0, 1, false, nSpell)) << "no cast of magic slot 1";
}

TEST_F(CommandBarTest, WithAPadABarCommandIsAssignedAsTheLinkToItsSlot)
{
    CCommandInfoArray arrCommands;
    arrCommands.AddOrMerge(Info(50, 4));
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    rows.SetSelectedRow(2);
    rows.SetSelectedSlot(1);
    // The same command is assigned twice to show both forms. Without a pad its own type, 50, is
    // stored. With one, a link to its place in row 0 is stored: slot 4, so COMMAND_ROW_FIRST_LINK
    // + 4.
    ASSERT_TRUE(AssignCommandToSelectedSlot(50, 0, nullptr, arrCommands, false, nullptr));
    EXPECT_EQ(rows.GetRow(2)[1].m_nType, 50);
    ASSERT_TRUE(AssignCommandToSelectedSlot(50, 0, nullptr, arrCommands, true, nullptr));
    EXPECT_EQ(rows.GetRow(2)[1].m_nType, COMMAND_ROW_FIRST_LINK + 4);
    rows.SetSelectedRow(0);
    EXPECT_FALSE(AssignCommandToSelectedSlot(50, 0, nullptr, arrCommands, false, nullptr)) << "row 0 is the bar's own";
    rows.Clear();
}

TEST_F(CommandBarTest, TheRowKeysOpenTheBarOnTheirRowAndTheSlotKeysReachIt)
{
    CTempDir dir;
    LoadBarTemplate(dir);
    CTestPresentationHost log;
    // This host records what the bar runs. It lives on the stack, so the previous host has to be
    // set again before the test ends.
    IPresentationHost* pPrevious = SetPresentationHost(&log);
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    m_pHero->GetHeroItems().m_aInventory = {HealingPotion(40, 31)};
    // Slot 1 is the only one filled, so the next-slot key can only stop there, and the slot keys
    // below have to use the same index.
    ASSERT_TRUE(rows.SetItem(1, 1, m_pHero->GetHeroItems().m_aInventory[0]));

    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 1));
    CCommandsDialog* pBar = GetCommandBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(GetFrontDialog(), pBar);
    EXPECT_EQ(rows.GetSelectedRow(), 1);
    EXPECT_EQ(pBar->GetEntries()[1].GetType(), COMMAND_ROW_INVENTORY_ITEM);
    // The scroll key selects the usable slot; the slot keys run on press and on release.
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_NEXT_SLOT));
    EXPECT_EQ(rows.GetSelectedSlot(), 1);
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_SLOT + 1));
    EXPECT_TRUE(ProcessScreenKeyCommand(0, KEY_COMMAND_BAR_FIRST_SLOT + 1));
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_SELECTED_SLOT));
    const std::string strItem = "bar " + std::to_string(COMMAND_ROW_INVENTORY_ITEM);
    // Three runs: press, release and the press of the selected-slot key. Opening the row and
    // scrolling to the slot log nothing.
    EXPECT_EQ(log.m_arrLog, (std::vector<std::string>{strItem + " 1", strItem + " 0", strItem + " 1"}));
    ASSERT_EQ(log.m_arrInterfaceValues.size(), 3u);
    EXPECT_EQ(log.m_arrInterfaceValues[0],
              (std::pair<int32_t, int32_t>{31, static_cast<int32_t>(GetUpdateIdByName("HealingPotion"))}))
        << "the potion's entry and template go with the command";
    CloseCommandBar();
    EXPECT_EQ(GetCommandBar(), nullptr);
    SetPresentationHost(pPrevious);
    rows.Clear();
}

TEST_F(CommandBarTest, TheBarSlidesUpToTheSafeBottomLeftAndTheKeyOfItsRowSlidesItAway)
{
    CTempDir dir;
    LoadBarTemplate(dir);
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    // Expected places are taken from the safe area and not written as numbers, so they hold for
    // whatever screen the fixture sets up.
    const SInterfaceRect rcSafe = ComputeSafeArea();

    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 2));
    CCommandsDialog* pBar = GetCommandBar();
    ASSERT_NE(pBar, nullptr);
    const int nHeight = pBar->GetRect().Height();
    EXPECT_EQ(pBar->GetRect().left, rcSafe.left);
    EXPECT_EQ(pBar->GetRect().top, rcSafe.bottom) << "the slide starts one height lower";

    // Another row's key switches the bar, ending its slide where it goes; the shown row's key puts it away.
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 3));
    EXPECT_EQ(rows.GetSelectedRow(), 3);
    EXPECT_EQ(GetCommandBar(), pBar) << "the end of a slide-in keeps the bar";
    EXPECT_EQ(pBar->GetRect().bottom, rcSafe.bottom);
    EXPECT_FALSE(pBar->GetStateWord() & DLG_SLIDING);
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 3));
    EXPECT_TRUE(pBar->IsSlidingOut());
    // A step this long runs the slide to its end, and the end of a slide-out is what destroys the
    // bar. pBar must not be used after this line.
    pBar->StepSlide(1000);
    EXPECT_EQ(GetCommandBar(), nullptr);
    EXPECT_EQ(GetCommandBarPlacement(200, nHeight).rcSlideStart.top, rcSafe.bottom);

    // Pressed again while it slides away, the key brings a new bar.
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 3));
    ASSERT_NE(GetCommandBar(), nullptr);
    GetCommandBar()->StepSlide(1000);
    // The first press starts the slide-out and the second comes while it is still running. The bar
    // found afterwards must be one that stays.
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 3));
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_BAR_FIRST_ROW + 3));
    ASSERT_NE(GetCommandBar(), nullptr);
    EXPECT_FALSE(GetCommandBar()->IsSlidingOut());
    CloseCommandBar();
    rows.Clear();
}

TEST_F(CommandBarTest, WithAPadAHeldDirectionOpensTheRingOnItsSlotAndTheReleaseClosesItLater)
{
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    m_pHero->GetHeroItems().m_aInventory = {HealingPotion(40, 31)};
    // Slot 2 is the direction right, so the slot the ring selects later is also the one with a
    // potion to show in the centre.
    ASSERT_TRUE(rows.SetItem(CCustomCommandRows::PAD_ROW, 2, m_pHero->GetHeroItems().m_aInventory[0]));
    CTempDir dir;
    CCommandsDialog* pBar = OpenPadBar(dir);
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(pBar->GetSlotCount(), PAD_SLOTS);
    const int nCentre = COMMAND_BAR_FIRST_SLOT_ID + PAD_SLOTS - 1;
    EXPECT_EQ(rows.GetSelectedSlot(), 0) << "the selection starts on the ring";
    EXPECT_FALSE(Shown(*pBar, COMMAND_BAR_FIRST_SLOT_ID + 2)) << "a closed ring shows only the selection";
    EXPECT_TRUE(Shown(*pBar, nCentre));
    EXPECT_FALSE(Shown(*pBar, COMMAND_BAR_RING_MARK_ID));

    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_RIGHT};
    // These ticks are handled at 0 to the delay minus 1 after the hold began, one short of
    // opening. The single Tick after the checks below lands on the delay itself.
    for (int nTick = 0; nTick < COMMAND_BAR_RING_OPEN_DELAY; ++nTick)
        Tick(*pBar);
    EXPECT_FALSE(pBar->IsRingOpen());
    EXPECT_EQ(rows.GetSelectedSlot(), 0) << "held too short to select";
    Tick(*pBar);
    ASSERT_TRUE(pBar->IsRingOpen());
    EXPECT_EQ(rows.GetSelectedSlot(), 2) << "the ring opens on the slot to the right";
    EXPECT_TRUE(Shown(*pBar, COMMAND_BAR_FIRST_SLOT_ID + 2));
    EXPECT_TRUE(Shown(*pBar, COMMAND_BAR_FIRST_FRAME_ID + 2));
    // Only the selected slot's frame shows, so the frame of slot 0, selected until now, has to be
    // hidden.
    EXPECT_FALSE(Shown(*pBar, COMMAND_BAR_FIRST_FRAME_ID));
    EXPECT_FALSE(Shown(*pBar, nCentre));
    EXPECT_TRUE(Shown(*pBar, COMMAND_BAR_RING_MARK_ID));

    // An open ring follows the pad at once: down-right, then right again.
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_RIGHT, PAD_BUTTON_DPAD_DOWN};
    Tick(*pBar);
    EXPECT_EQ(rows.GetSelectedSlot(), 3);
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_RIGHT};
    Tick(*pBar);
    EXPECT_EQ(rows.GetSelectedSlot(), 2);
    // A button press closes the ring only once the pad's directions are released, so here the call
    // has no effect and returns false.
    EXPECT_FALSE(pBar->CloseRingOnPadButton(PAD_BUTTON_A)) << "a held direction keeps the ring";

    m_host.m_arrHeldPadCodes.clear();
    // If the last tick with right held was at time T, this loop covers T + 1 to T + delay - 1 and
    // the ring stays open. The next tick, at T + delay, closes it.
    for (int nTick = 1; nTick < COMMAND_BAR_RING_CLOSE_DELAY; ++nTick)
        Tick(*pBar);
    EXPECT_TRUE(pBar->IsRingOpen());
    Tick(*pBar);
    EXPECT_FALSE(pBar->IsRingOpen()) << "closed a delay after the release";
    EXPECT_TRUE(Shown(*pBar, nCentre));
    EXPECT_FALSE(Shown(*pBar, COMMAND_BAR_FIRST_SLOT_ID + 2));
    // The centre slot copies the selection, slot 2, so closing the ring must leave the potion's
    // type there.
    auto* pCentre = dynamic_cast<CInventoryItemButton*>(pBar->GetDlgItem(nCentre));
    ASSERT_NE(pCentre, nullptr);
    EXPECT_EQ(pCentre->GetItemType(), GetUpdateIdByName("HealingPotion")) << "the last slot shows the selected potion";
    CloseCommandBar();
    rows.Clear();
}

TEST_F(CommandBarTest, OnTheHeroScreenTheRingOpensAtOnceStandsBesideTheFocusAndTakesTheDpad)
{
    CCustomCommandRows& rows = GetCustomCommandRows();
    rows.Clear();
    CTempDir dir;
    CCommandsDialog* pBar = OpenPadBar(dir);
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetDrawLayer(), 0);

    // The factory builds only the skills page and returns null for the other kinds, so the screen
    // holds just the button that the pad focus and the hot key need.
    CRef<CHeroDialog> pScreen(new CHeroDialog(HERO_TAB_SKILLS, {}, [](int nKind) -> CItemsControl* {
        return nKind == HERO_CONTROL_SKILLS ? new CFocusPage : nullptr;
    }));
    ASSERT_TRUE(pScreen->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    // The callback answers only the create message. The dialog has to be open, not merely created,
    // before it counts as the hero screen on top.
    ASSERT_TRUE(pScreen->OpenDialog([](CSDialog*, int nMessage, int, int) { return nMessage == DMSG_CREATE ? 1 : 0; },
                                    1, 0, 0));
    ASSERT_EQ(GetHeroScreenOnTop(), pScreen.Get());
    // The bar was opened first, at layer 0. Its layer follows the hero screen without the bar
    // being opened again.
    EXPECT_EQ(pBar->GetDrawLayer(), 10) << "drawn with the screen's top pass";

    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_DOWN};
    Tick(*pBar);
    ASSERT_TRUE(pBar->IsRingOpen()) << "no delay on the hero screen";
    EXPECT_EQ(rows.GetSelectedSlot(), 4);
    {
        CPadHintPanel panel;
        // The hint panel gets its text only from UpdatePadHints, called here by hand while the
        // ring is open. The block ends the panel's life before the test goes on.
        g_bPadInfoSwitch = 1;
        pScreen->UpdatePadHints();
        EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({"translateXPadContextMsgDefineHotKeyMenuSkillsGroup",
                                                      "translateXPadContextMsgBackHidesInfo"}))
            << "the open ring's line alone";
    }
    // The bar stands right of the pad focus item, centred on it.
    CInterfaceItem* pFocus = pScreen->GetDlgItem(CFocusPage::BUTTON_ID);
    ASSERT_NE(pFocus, nullptr);
    pScreen->SelectItem(pFocus, 0);
    Tick(*pBar);
    const SInterfaceRect rcBar = pBar->GetRect();
    // The focused button spans 500 to 540 by 300 to 340, so the bar starts at its right edge, 540.
    // Its middle is at y = 320: a bar 150 high would have its top at (640 - 150) / 2 = 245.
    EXPECT_EQ(rcBar.left, 540);
    EXPECT_EQ(rcBar.top, (300 + 340 - rcBar.Height()) / 2);
    EXPECT_TRUE(TakeHeroScreenPadButtonForRing(*pScreen, PAD_BUTTON_DPAD_LEFT)) << "the d-pad belongs to the ring";
    // The direction is let go before B is pressed, since a held one would keep the ring open.
    m_host.m_arrHeldPadCodes.clear();
    Tick(*pBar);
    // The button is not taken from the screen, yet it marks the ring to close, and the next Tick
    // carries that out without waiting for the usual delay.
    EXPECT_FALSE(TakeHeroScreenPadButtonForRing(*pScreen, PAD_BUTTON_B)) << "B goes on to the screen";
    Tick(*pBar);
    EXPECT_FALSE(pBar->IsRingOpen()) << "any other button closes the ring at the next timer";
    EXPECT_FALSE(TakeHeroScreenPadButtonForRing(*pScreen, PAD_BUTTON_DPAD_LEFT)) << "a closed ring takes nothing";

    // The screen goes before the bar, and its reference is released so that no hero screen is on
    // top when the next test opens a bar.
    pScreen->Close();
    pScreen.Release();
    EXPECT_EQ(GetHeroScreenOnTop(), nullptr);
    CloseCommandBar();
    rows.Clear();
}
