/*
 * Runs a tab control through a real dialog template: SetUp registers the looks, writes one holding
 * dialog and two page dialogs, and opens the holder. Each test then inserts pages and changes the
 * current one by header click, pad message or direct call. The checks cover which page shows,
 * where the headers stand and what the holding dialog hears. Both pages carry a control with the
 * same id, which the lookup and pad tests rely on.
 */
#include "gamecore/Interface/Controls/TabCtrl.h"

#include "ToolkitFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr int ID_HOLDER = 400;
constexpr int ID_PAGE_A = 401;
constexpr int ID_PAGE_B = 402;
constexpr int ID_TABS = 60;
constexpr int ID_SHARED = 50;
constexpr int ID_ONLY_B = 51;
constexpr int HEADER_HEIGHT = 20;

class TabCtrlTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        AddTemplate(TEMPLATE_TAB_CTRL, 0, {Look(0, 8, 8, {2, 1, 20})});
        // Headers are built from this template. Its second look is the one the current tab's
        // header wears, as the GetLookState checks show: 1 for the current header, 0 for the
        // other.
        AddTemplate(20, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, HEADER_HEIGHT), Look(1, 8, HEADER_HEIGHT)});
        AddTemplate(TEMPLATE_TAB_PAGE, 0, {Look(0, 8, 8)});
        CDialogTemplateWriter writer;
        writer.Define("IDD_HOLDER", ID_HOLDER);
        writer.Define("IDD_PAGE_A", ID_PAGE_A);
        writer.Define("IDD_PAGE_B", ID_PAGE_B);
        writer.Define("IDC_TABS", ID_TABS);
        writer.Define("IDC_SHARED", ID_SHARED);
        writer.Define("IDC_ONLY_B", ID_ONLY_B);
        writer.BeginDialog("IDD_HOLDER", 0, 0, 600, 400, "WS_VISIBLE");
        writer.GenericControl("", "IDC_TABS", "SysTabControl32", "WS_VISIBLE", 20, 20, 500, 300);
        writer.EndDialog();
        // The page dialogs are written without WS_VISIBLE; a page comes into view when the tab
        // control makes it current.
        writer.BeginDialog("IDD_PAGE_A", 0, 0, 200, 100);
        writer.Control("PUSHBUTTON", true, "A", "IDC_SHARED", 10, 10, 50, 20);
        writer.EndDialog();
        writer.BeginDialog("IDD_PAGE_B", 0, 0, 200, 100);
        writer.Control("PUSHBUTTON", true, "B", "IDC_SHARED", 10, 10, 50, 20);
        writer.Control("PUSHBUTTON", true, "B2", "IDC_ONLY_B", 10, 40, 50, 20);
        writer.EndDialog();
        // The looks and dialog templates must be in place before the holder is created, because
        // creating it builds the tab control from them.
        LoadTemplates(writer);
        m_pHolder = CRef<CRecordingDialog>(new CRecordingDialog);
        ASSERT_NE(CreateDialogFromResource(*m_pHolder, ID_HOLDER, nullptr, 0, nullptr), 0u);
        ASSERT_TRUE(m_pHolder->OpenDialog(nullptr, 1, 0, 0));
        // The template names the control only by its class string, so the cast also checks that
        // SysTabControl32 produced a CSTabCtrl. A fatal failure here makes gtest skip the test
        // body.
        m_pTabs = dynamic_cast<CSTabCtrl*>(m_pHolder->GetDlgItem(ID_TABS));
        ASSERT_NE(m_pTabs, nullptr);
    }
    void TearDown() override
    {
        m_pHolder->DestroyWindow();
        m_pHolder.Release();
        CToolkitTest::TearDown();
    }
    // Presses one pixel inside the header's top left corner. It calls the tab control directly and
    // sends no release, so the selection has to follow from the press alone.
    void ClickHeader(int nIndex)
    {
        const SInterfaceRect& rect = m_pTabs->GetHeader(nIndex)->GetRect();
        m_pTabs->OnLButtonDown(rect.left + 1, rect.top + 1, 0);
    }

    CRef<CRecordingDialog> m_pHolder;
    CSTabCtrl* m_pTabs = nullptr;
};

TEST_F(TabCtrlTest, InsertedTabsBecomeCurrentAndPushLaterHeadersRight)
{
    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_A), u"Ab"), 1);
    EXPECT_EQ(m_pTabs->GetHeader(0)->GetRect().left, m_pTabs->GetClientRect().left);
    EXPECT_EQ(m_pTabs->GetHeader(0)->GetRect().bottom - m_pTabs->GetHeader(0)->GetRect().top, HEADER_HEIGHT);
    // The headers stand above the control's rectangle: the bottom of a header is the top of the
    // control.
    EXPECT_EQ(m_pTabs->GetHeader(0)->GetRect().bottom, m_pTabs->GetRect().top);
    EXPECT_EQ(m_pTabs->GetCurSel(), 0);
    CSTabDialog* pFirst = m_pTabs->GetPage(0);
    EXPECT_TRUE(pFirst->IsVisible());
    EXPECT_EQ(pFirst->GetRect().left, m_pTabs->GetClientRect().left);

    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_B), u"Xyz"), 1);
    // The index stays 0 across the second insert although it now means another page. That is why
    // the page pointers and their visibility are checked as well.
    EXPECT_EQ(m_pTabs->GetCurSel(), 0);
    EXPECT_EQ(m_pTabs->GetPage(1), pFirst);
    EXPECT_FALSE(pFirst->IsVisible());
    EXPECT_TRUE(m_pTabs->GetPage(0)->IsVisible());
    // The older header moved right by the new one's width, which is its caption's.
    EXPECT_GE(m_pTabs->GetHeader(0)->GetRect().Width(), 30);
    EXPECT_EQ(m_pTabs->GetHeader(1)->GetRect().left, m_pTabs->GetHeader(0)->GetRect().right);
    EXPECT_EQ(m_pTabs->GetHeader(0)->GetLookState(), 1);
    EXPECT_EQ(m_pTabs->GetHeader(1)->GetLookState(), 0);
    // Only two tabs exist, so index 5 lies past the end and the insert is refused with 0.
    EXPECT_EQ(m_pTabs->InsertItem(5, new CSTabDialog(ID_PAGE_A), u"Out"), 0);
}

TEST_F(TabCtrlTest, TheHoldingDialogMayRefuseAHeaderAndHearsThePagesControls)
{
    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_A), u"A"), 1);
    ASSERT_EQ(m_pTabs->InsertItem(1, new CSTabDialog(ID_PAGE_B), u"B"), 1);
    ASSERT_EQ(m_pTabs->GetCurSel(), 1);
    int nAnswer = 0;
    // Only the tab question gets nAnswer; other messages are answered with 1. The lambda holds
    // nAnswer by reference, so changing the variable later changes the reply without installing a
    // new handler.
    m_pHolder->m_pfnHandler = [&](CRecordingDialog&, int nMessage, int, int) {
        return nMessage == DMSG_TAB_SELECTING ? nAnswer : 1;
    };
    ClickHeader(0);
    EXPECT_EQ(m_pTabs->GetCurSel(), 1);
    // One question after two inserts and one click: inserting makes a tab current without asking
    // the holder. The message carries the tab control's id and the index of the wanted tab.
    ASSERT_EQ(m_pHolder->Of(DMSG_TAB_SELECTING).size(), 1u);
    EXPECT_EQ(m_pHolder->Of(DMSG_TAB_SELECTING)[0], (CRecordingDialog::SMessage{DMSG_TAB_SELECTING, ID_TABS, 0}));
    nAnswer = 1;
    ClickHeader(0);
    EXPECT_EQ(m_pTabs->GetCurSel(), 0);

    auto* pButton = dynamic_cast<CSButton*>(m_pTabs->GetPage(0)->GetDlgItem(ID_SHARED));
    ASSERT_NE(pButton, nullptr);
    // Cleared so that the count below covers only this one command, which starts at a button on
    // the page and has to reach the dialog that holds the tabs.
    m_pHolder->m_arrMessages.clear();
    pButton->Notify(DMSG_COMMAND, 0);
    EXPECT_EQ(m_pHolder->Of(DMSG_COMMAND).size(), 1u);
}

TEST_F(TabCtrlTest, AnIdOnTwoPagesResolvesToTheLowerPage)
{
    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_A), u"A"), 1);
    ASSERT_EQ(m_pTabs->InsertItem(1, new CSTabDialog(ID_PAGE_B), u"B"), 1);
    // Page B is current here, yet the shared id resolves to page A. Page order decides, not which
    // page is showing, and an id found only on B is still reached.
    EXPECT_EQ(m_pHolder->GetDlgItem(ID_SHARED), m_pTabs->GetPage(0)->GetDlgItem(ID_SHARED));
    EXPECT_EQ(m_pHolder->GetDlgItem(ID_ONLY_B), m_pTabs->GetPage(1)->GetDlgItem(ID_ONLY_B));
    EXPECT_EQ(m_pHolder->GetDlgItem(ID_TABS), m_pTabs);
    m_pTabs->StepTab(1);
    EXPECT_EQ(m_pTabs->GetCurSel(), 0) << "past the last tab comes the first";
}

TEST_F(TabCtrlTest, ThePadTurnsPagesAndSelectsTheirControls)
{
    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_A), u"A"), 1);
    ASSERT_EQ(m_pTabs->InsertItem(1, new CSTabDialog(ID_PAGE_B), u"B"), 1);
    // Inserting left page B current, so the test goes back to page A first; the next-page key then
    // has to move from 0 to 1 and not wrap.
    m_pTabs->SetCurSel(0);
    m_host.m_bPad = 1;
    const int32_t arrNext[1] = {PAD_NEXT_PAGE};
    EXPECT_EQ(RouteInterfaceMessage(arrNext, IMSG_PAD_DOWN, 0), 1);
    ASSERT_EQ(m_pTabs->GetCurSel(), 1);
    CSTabDialog* pPage = m_pTabs->GetPage(1);
    EXPECT_EQ(pPage->GetPadItem(), pPage->GetDlgItem(ID_SHARED)) << "the page's first control is selected";
    // The holder's pad target leads through the tab control and its page down to the button
    // itself.
    EXPECT_EQ(m_pHolder->GetPadTarget(), pPage->GetDlgItem(ID_SHARED));
    // Down moves to the page's second control; the page, active now, takes the pad.
    const int32_t arrDown[1] = {PAD_DOWN};
    RouteInterfaceMessage(arrDown, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(pPage->GetPadItem(), pPage->GetDlgItem(ID_ONLY_B));
    // The previous page before the first wraps to the last.
    const int32_t arrPrevious[1] = {PAD_PREV_PAGE_ALT};
    RouteInterfaceMessage(arrPrevious, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(m_pTabs->GetCurSel(), 0);
    RouteInterfaceMessage(arrPrevious, IMSG_PAD_DOWN, 0);
    EXPECT_EQ(m_pTabs->GetCurSel(), 1);
}

TEST_F(TabCtrlTest, ClickingAnotherHeaderSoundsItsSelectedLook)
{
    CRecordingInterfaceSound sound;
    // The cue becomes the first entry of the set's waves, the one that value 0 in the selected
    // look refers to.
    InterfaceSet().arrWaves.Add(CRef<CSRefBase>(sound.MakeCue("Tab", 0)));
    STestLook selected = Look(1, 8, HEADER_HEIGHT);
    selected.arrValues[1] = 0;
    // Registered again before any tab is inserted, so that both headers are made with the sounding
    // look. Only the selected look has the cue; the plain one keeps its own value.
    AddTemplate(20, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, HEADER_HEIGHT), selected});
    ASSERT_EQ(m_pTabs->InsertItem(0, new CSTabDialog(ID_PAGE_A), u"A"), 1);
    ASSERT_EQ(m_pTabs->InsertItem(1, new CSTabDialog(ID_PAGE_B), u"B"), 1);
    m_pHolder->m_nAnswer = 1;  // every header may be chosen
    const SInterfaceRect& header = m_pTabs->GetHeader(0)->GetRect();
    const int32_t arrAt[2] = {header.left + 1, header.top + 1};
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONUP, 0);
    // One play in total: the two inserts made their tabs current silently, and the press and
    // release together sound once.
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Tab"}));
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONDOWN, 1);
    EXPECT_EQ(sound.m_arrPlays.size(), 1u) << "the current header is silent";
}

} // namespace
