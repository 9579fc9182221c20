// The magic tab's controls with a local hero: the slots' twelve cells filled from the hero's slots, the
// command of each drop and pad action (take, move, drop), moves within a slot refused, the pad's drop
// confirmation, the book's school page kept between openings, and the factory of the magic, alchemy and
// container controls.
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"

#include "ItemScreenFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/MagicAlchemyControls.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>

namespace {

// Runs the magic tab's controls against a local hero whose slots the tests fill by hand. SetUp
// lays out the buttons the slot cells stand on and gives the hero its empty slots; a test then
// puts cards in, adds a control, and compares the commands that reach m_path. Changes made to the
// slots after that show once WorldUpdate has run.
class HeroMagicControlsTest : public CLocalHeroScreenTest {
protected:
    void SetUp() override
    {
        CLocalHeroScreenTest::SetUp();
        for (int nCell = 0; nCell < MAGIC_SLOT_CELL_COUNT; ++nCell) {
            const int nRow = MagicSlotOfCell(nCell);
            // The first cells are the spells, one per slot, in column 0; boosters follow in the
            // columns to the right. Booster 1 of slot 1 lands in column 2, row 1, which gives the
            // rectangle 200, 150, 240, 190.
            const int nColumn = nCell < MAGIC_SLOT_COUNT ? 0 : 1 + MagicBoosterOfCell(nCell);
            AddButton(MAGIC_SLOT_FIRST_CELL_ID + nCell,
                      {100 + 50 * nColumn, 100 + 50 * nRow, 140 + 50 * nColumn, 140 + 50 * nRow});
        }
        // Tests index the slots directly, so they must exist before any card is put in.
        m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    }
    static CInventoryItem Card(const char* szTemplate, int32_t nEntryId, int nCount = 1)
    {
        return Item(szTemplate, nEntryId, nCount);
    }
};

} // namespace

TEST_F(HeroMagicControlsTest, SlotCellsIssueTheirCommandsAndAMoveWithinItsSlotIsRefused)
{
    std::vector<CMagicSlot>& arrSlots = m_pHero->GetMagicSlots();
    // The slots are filled before the control is made, so its cells hold the cards without an
    // update.
    arrSlots[0].m_arrCards = {Card("HealingPotion", 11, 3)};
    arrSlots[1].m_arrBoosters = {Card("HealingPotion", 21), Card("HealingPotion", 22)};
    auto* pSlots = new CHeroMagicSlotsControl;
    m_pArray->Add(pSlots);
    ASSERT_EQ(pSlots->GetCells().GetSize(), MAGIC_SLOT_CELL_COUNT);
    EXPECT_TRUE(pSlots->GetCells()[0].HasItem());
    EXPECT_TRUE(pSlots->GetCells()[MagicBoosterCell(1, 1)].HasItem());
    // Cell 1 is the spell place of slot 1, which has two boosters but no spell.
    EXPECT_FALSE(pSlots->GetCells()[1].HasItem());
    EXPECT_TRUE(pSlots->GetCells()[1].m_bEnabled) << "empty cells stay enabled";

    // This is the second booster of slot 1, entry 22, which the expected parameters below name.
    const int nBooster = MagicBoosterCell(1, 1);
    // Issuing records a command and leaves the hero's slots as they are, so the cases can reuse
    // the same cards in a row. Zero values are missing from the expected maps, as with slot 0. A
    // take or a move names a spell by -1 and a booster by its entry id, while a drop names the
    // spell by its entry id, 11. The point at y 400 lies below the last row, which ends at 240, so
    // that move goes to slot 2.
    struct Case {
        const char* szWhat;
        std::function<bool()> fnAction;
        int32_t nType;
        std::map<int, int32_t> params;
    } const cases[] = {
        {"take the spell", [&] { return pSlots->IssueTake(0, true); }, 77, {{3, -1}, {6, 1}}},
        {"take a booster", [&] { return pSlots->IssueTake(nBooster, false); }, 77, {{1, 1}, {2, 1}, {3, 22}}},
        {"drop the spell", [&] { return pSlots->IssueDrop(0, false); }, 94, {{3, 11}}},
        {"spell onto slot 2's booster", [&] { return pSlots->DropOnControl(0, 0, 0, pSlots, MagicBoosterCell(2, 0), 0, 0, 0); },
         78, {{2, 2}, {7, -1}}},
        {"booster below the rows", [&] { return pSlots->DropOnControl(nBooster, 0, 400, pSlots, -1, 0, 0, 1); }, 78,
         {{1, 1}, {2, 2}, {3, 1}, {6, 1}, {7, 22}}},
        {"pad X takes", [&] { return pSlots->OnPadButton(MAGIC_SLOT_FIRST_CELL_ID, PAD_BUTTON_X); }, 77, {{3, -1}}},
        {"a right click takes", [&] { return pSlots->OnCellRightClick(0), true; }, 77, {{3, -1}}},
        {"a right click with Alt drops",
         [&] {
             // Alt is held for this one click and released again, or later actions on the same
             // host would see it too.
             m_host.m_bAlt = 1;
             pSlots->OnCellRightClick(0);
             m_host.m_bAlt = 0;
             return true;
         },
         94, {{3, 11}}},
    };
    for (const Case& c : cases) {
        m_path.Issued().clear();
        EXPECT_TRUE(c.fnAction()) << c.szWhat;
        // One action must give exactly one command; stopping here also keeps the index below from
        // reading an empty list.
        ASSERT_EQ(m_path.Issued().size(), 1u) << c.szWhat;
        EXPECT_EQ(m_path.Issued()[0].nType, c.nType) << c.szWhat;
        EXPECT_EQ(m_path.Issued()[0].params, c.params) << c.szWhat;
    }

    m_path.Issued().clear();
    // The target is another cell, booster 0, but of the same slot 1. The slot decides, not the
    // cell.
    EXPECT_FALSE(pSlots->DropOnControl(nBooster, 0, 0, pSlots, MagicBoosterCell(1, 0), 0, 0, 0)) << "its own slot";
    EXPECT_FALSE(pSlots->DropOnControl(0, 0, 0, pSlots, 0, 0, 0, 0)) << "its own cell";
    EXPECT_FALSE(pSlots->IssueTake(1, false)) << "an empty cell";
    EXPECT_TRUE(m_path.Issued().empty());

    // The pad asks before dropping: Y marks, B cancels, Y again drops.
    EXPECT_TRUE(pSlots->OnPadButton(MAGIC_SLOT_FIRST_CELL_ID, PAD_BUTTON_Y));
    // Cell 0 is a real cell, so no pending drop is marked by -1 and not by 0.
    EXPECT_EQ(pSlots->GetPendingDropCell(), 0);
    EXPECT_TRUE(pSlots->OnPadButton(MAGIC_SLOT_FIRST_CELL_ID, PAD_BUTTON_B));
    EXPECT_EQ(pSlots->GetPendingDropCell(), -1);
    EXPECT_TRUE(m_path.Issued().empty());
    // B cleared the mark, so it takes two presses again: the first marks cell 0, the second drops
    // it.
    pSlots->OnPadButton(MAGIC_SLOT_FIRST_CELL_ID, PAD_BUTTON_Y);
    pSlots->OnPadButton(MAGIC_SLOT_FIRST_CELL_ID, PAD_BUTTON_Y);
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, 94);
}

namespace {

// Slots whose tips say what a count-reading description would: a card's own count, and for a spell the
// counts of its slot's boosters.
class CCountTipSlots final : public CHeroMagicSlotsControl {
public:
    // A spell's text reads the cells of its slot's boosters as well as its own, so it can go stale
    // while its own cell has not changed. The test below depends on this.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override
    {
        tip = SCellTip();
        if (!cell.HasItem())
            return;
        tip.strText.Format(u"%d", cell.m_item.m_nCount);
        if (MagicBoosterOfCell(nIndex) >= 0)
            return;
        for (int nBooster = 0; nBooster < MAGIC_BOOSTERS_PER_SLOT; ++nBooster) {
            const CInterfaceInventoryItem& booster = GetCells()[MagicBoosterCell(MagicSlotOfCell(nIndex), nBooster)];
            CSStringW strCount;
            // An empty booster place counts as 0, so one spell with a single booster stack of 3
            // reads "1 3 0 0".
            strCount.Format(u" %d", booster.HasItem() ? booster.m_item.m_nCount : 0);
            tip.strText += strCount;
        }
    }
};

} // namespace

// A booster's count that changes in place (the cells stay, only a label changes) renews its tip and its
// spell's; a cell whose count stayed keeps its tip.
TEST_F(HeroMagicControlsTest, ACountChangedInPlaceRenewsTheTipsThatNameIt)
{
    // The hook is global, so the former one is kept and put back at the end for the tests that
    // follow.
    const TranslateFn pfnBefore = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char*) {
        // A translation becomes a bare placeholder, so the inserted text comes through without
        // words of a language file around it.
        strText = u"%s";
        return 1;
    };
    std::vector<CMagicSlot>& arrSlots = m_pHero->GetMagicSlots();
    arrSlots[0].m_arrCards = {Card("HealingPotion", 11)};
    arrSlots[0].m_arrBoosters = {Card("HealingPotion", 21, 3)};
    arrSlots[1].m_arrCards = {Card("HealingPotion", 12)};
    auto* pSlots = new CCountTipSlots;
    m_pArray->Add(pSlots);
    // The tip's text as the tip shows it, without its rich-text frame.
    const auto TipOf = [&](int nCell) {
        CInterfaceItem* pTip = DialogItem(MAGIC_SLOT_FIRST_CELL_ID + nCell)->GetToolTip();
        const std::u16string strText = pTip ? pTip->GetText().GetText() : u"";
        // The text lies between the last '>' before "<p/>" and that tag: in "<a>3<p/>" the tag is
        // at 4 and the '>' at 2, so one character from 3 is taken. With neither found, the start
        // wraps to 0 and an empty text stays empty.
        const size_t nStart = strText.rfind(u'>', strText.find(u"<p/>")) + 1;
        return strText.substr(nStart, strText.find(u"<p/>") - nStart);
    };
    const int nBooster = MagicBoosterCell(0, 0);
    ASSERT_EQ(TipOf(nBooster), u"3");
    ASSERT_EQ(TipOf(0), u"1 3 0 0");
    // The other spell's text is remembered, not spelled out, since all that matters is that it
    // stays the same.
    const std::u16string strOtherSpell = TipOf(1);

    arrSlots[0].m_arrBoosters[0].m_nCount = 2;
    WorldUpdate();
    EXPECT_EQ(TipOf(nBooster), u"2");
    // The spell's own count is still 1. Renewing just the cells whose own count changed would
    // leave "1 3 0 0" here.
    EXPECT_EQ(TipOf(0), u"1 2 0 0") << "the spell names its booster's count";
    EXPECT_EQ(TipOf(1), strOtherSpell);
    TranslateHook = pfnBefore;
}

TEST_F(HeroMagicControlsTest, TheBookKeepsItsSchoolBetweenOpeningsAndIgnoresTheShownSchool)
{
    // The stored page is set before the book is made, because the book opens on it.
    MagicBookSchool() = 3;
    auto* pBook = new CHeroMagicInventoryControl;
    m_pArray->Add(pBook);
    EXPECT_EQ(pBook->GetSchool(), 3);
    EXPECT_FALSE(pBook->SelectSchool(3)) << "the page shown";
    // The schools run from 0 to 4, so 5 is the first value outside them.
    EXPECT_FALSE(pBook->SelectSchool(5)) << "no such school";
    EXPECT_TRUE(pBook->OnPadButton(0, PAD_BUTTON_RIGHT_STICK_RIGHT));
    // Two steps from 3 go through 4 and wrap to 0.
    EXPECT_TRUE(pBook->OnPadButton(0, PAD_BUTTON_RIGHT_STICK_RIGHT));
    EXPECT_EQ(pBook->GetSchool(), 0) << "after 4 comes 0";
    m_pArray->RemoveAt(0);
    EXPECT_EQ(MagicBookSchool(), 0) << "closing keeps the page";

    MagicBookSchool() = 9;
    auto* pAgain = new CHeroMagicInventoryControl;
    m_pArray->Add(pAgain);
    EXPECT_EQ(pAgain->GetSchool(), 0) << "a stored page outside the schools starts at 0";
}

TEST_F(HeroMagicControlsTest, TheFactoryMakesTheMagicAlchemyAndContainerControlsOnly)
{
    struct Case {
        int nKind;
        int nId;  // 0: no control
    } const cases[] = {{HERO_CONTROL_ALCHEMY, 7}, {HERO_CONTROL_MAGIC_SLOTS, 8}, {HERO_CONTROL_MAGIC_INVENTORY, 9},
                       {HERO_CONTROL_CONTAINER, 0}, {HERO_CONTROL_INVENTORY, 0}};
    for (const Case& c : cases) {
        // The caller owns what the factory returns, and the unique_ptr frees it after each pass.
        // The party is empty here, so the container kind gives null although the factory knows it.
        std::unique_ptr<CItemsControl> pControl(MakeMagicAlchemyContainerControl(c.nKind, SHeroSecondParty{}));
        EXPECT_EQ(pControl ? pControl->GetId() : 0, c.nId) << c.nKind;
    }
    SHeroSecondParty party;
    // A container page needs an object to show; the hero stands in for one, and now the same kind
    // yields a control.
    party.pObject = m_pHero.Get();
    std::unique_ptr<CItemsControl> pPage(MakeMagicAlchemyContainerControl(HERO_CONTROL_CONTAINER, party));
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetId(), 10);
}
