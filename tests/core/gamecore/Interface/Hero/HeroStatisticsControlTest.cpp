// The statistics panel: its template's items placed at the hero dialog's area item, the rows the rules
// answer (asked only for the rows the template holds, shown and hidden by their flag, icons by template),
// and the row tool-tips: over the icon and the text's own width, kept while the row stays the same, never
// touched while the pad drives.
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"

#include "../../Graph/PresentationTestHost.h"
#include "HeroScreenFixture.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int ICON_TEMPLATE = 3;

class HeroStatisticsControlTest : public CHeroScreenTest {
protected:
    // Texts the rules would give: row n shows "Rn" with a tip "Tn" unless listed hidden; every asked row
    // is remembered.
    SHeroStatisticsTexts FakeTexts()
    {
        SHeroStatisticsTexts texts;
        texts.fnHeaders = [this](CHero&, CSStringW& strFirst, CSStringW& strSecond) {
            strFirst = CSStringW(u"Level");
            strSecond = m_strSecondHeader;
        };
        texts.fnRow = [this](CHero&, int nRow, SHeroStatisticsRow& row) {
            m_setAsked.insert(nRow);
            row.nShown = m_setHidden.count(nRow) ? 0 : 1;
            row.nIcon = ICON_TEMPLATE;
            row.strText = CSStringW::FromAnsi(("R" + std::to_string(nRow) + m_strSuffix).c_str());
            row.strTooltip = CSStringW::FromAnsi(("T" + std::to_string(nRow) + m_strSuffix).c_str());
        };
        return texts;
    }

    std::set<int> m_setAsked;
    std::set<int> m_setHidden;
    std::string m_strSuffix;
    CSStringW m_strSecondHeader{u"Experience"};
};

} // namespace

TEST_F(HeroStatisticsControlTest, TheTemplateSitsAtTheAreaItemAndTheRowsComeFromTheRules)
{
    const SInterfaceRect area = Item(HERO_STATISTICS_AREA_ID)->GetRect();
    auto* pControl = AddControl(new CHeroStatisticsControl(FakeTexts()));

    ASSERT_NE(Item(2920), nullptr);
    EXPECT_EQ(Item(2920)->GetRect().left, area.left + 24) << "the row text keeps its place in the template";
    EXPECT_EQ(Item(2940)->GetRect().top, area.top + 50);
    EXPECT_EQ(pControl->GetArea().left, area.left);
    EXPECT_EQ(pControl->GetArea().Width(), 300) << "the control covers the template";
    EXPECT_TRUE(pControl->OwnsDialogItemId(1481));
    EXPECT_TRUE(Item(1481)->GetControlText() == u"Level");
    EXPECT_TRUE(Item(1482)->GetControlText() == u"Experience");
    EXPECT_TRUE(Item(2925)->GetControlText() == u"R5");
    EXPECT_EQ(Item(2945)->GetTemplate(), GetInterfaceTemplate(ICON_TEMPLATE));
    EXPECT_EQ(m_setAsked, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "rows 2920-2929 only: never row 10";
}

TEST_F(HeroStatisticsControlTest, WithoutALocalHeroNothingIsBuilt)
{
    m_players.m_pHero = nullptr;
    auto* pControl = AddControl(new CHeroStatisticsControl(FakeTexts()));
    EXPECT_EQ(pControl->GetItems().GetSize(), 0);
    EXPECT_EQ(Item(2920), nullptr);
    EXPECT_TRUE(m_setAsked.empty());
}

TEST_F(HeroStatisticsControlTest, AHiddenRowHidesItsIconAtOnceAndItsTextWhenTheTextChanges)
{
    AddControl(new CHeroStatisticsControl(FakeTexts()));
    m_setHidden = {2};
    WorldUpdate();
    EXPECT_FALSE(Item(2942)->IsVisible()) << "the icon follows the flag at every refresh";
    EXPECT_TRUE(Item(2922)->IsVisible()) << "an unchanged text leaves its item as it was";

    m_strSuffix = "b";
    WorldUpdate();
    EXPECT_FALSE(Item(2922)->IsVisible());
    EXPECT_TRUE(Item(2923)->IsVisible());

    m_setAsked.clear();
    m_pControls->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_TRUE(m_setAsked.empty()) << "no world update, no question to the rules";
}

TEST_F(HeroStatisticsControlTest, RowTooltipsCoverTheIconAndTheTextsOwnWidth)
{
    auto* pControl = AddControl(new CHeroStatisticsControl(FakeTexts()));
    CToolTipCtrlEx* pTip = pControl->GetRowTooltip(1);
    ASSERT_NE(pTip, nullptr);
    EXPECT_TRUE(pTip->GetText().Find(u"T1") >= 0);

    const SInterfaceRect icon = Item(2941)->GetRect(), text = Item(2921)->GetRect();
    const SInterfaceRect hot = pControl->RowTooltipArea(1, CSStringW(u"R1"));
    EXPECT_EQ(hot.left, icon.left);
    EXPECT_GT(hot.right, text.left);
    EXPECT_LT(hot.right, text.right) << "only the text's own width, not the whole item";
    EXPECT_EQ(pControl->RowTooltipArea(1, CSStringW(u"R1xx")).right - hot.right, 20) << "ten pixels a letter";

    // Same texts: the tip is kept as it is.
    WorldUpdate();
    EXPECT_EQ(pControl->GetRowTooltip(1), pTip);
    // A new text and tip: the same tip takes the new text.
    m_strSuffix = "b";
    WorldUpdate();
    EXPECT_EQ(pControl->GetRowTooltip(1), pTip);
    EXPECT_TRUE(pTip->GetText().Find(u"T1b") >= 0);
    // A row that hides loses its tip.
    m_setHidden = {1};
    WorldUpdate();
    EXPECT_EQ(pControl->GetRowTooltip(1), nullptr);
}

TEST_F(HeroStatisticsControlTest, WhileThePadDrivesNoRowTooltipIsMadeChangedOrRemoved)
{
    CTestPresentationHost host;
    host.m_bPadActive = true;
    auto* pControl = AddControl(new CHeroStatisticsControl(FakeTexts()));
    EXPECT_EQ(pControl->GetRowTooltip(0), nullptr);

    host.m_bPadActive = false;
    WorldUpdate();
    CToolTipCtrlEx* pTip = pControl->GetRowTooltip(0);
    ASSERT_NE(pTip, nullptr);
    host.m_bPadActive = true;
    m_setHidden = {0};
    WorldUpdate();
    EXPECT_EQ(pControl->GetRowTooltip(0), pTip);

    CRef<CToolTipCtrlEx> pHeld;
    pHeld.Share(pTip);
    RemoveControls();
    EXPECT_FALSE(pHeld->IsCreated()) << "closing the panel destroys its row tips";
}
