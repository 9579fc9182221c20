/*
 * Drives CGameLoadProgressDialog both as a plain loading screen and as a level layout with a bar,
 * and checks what it asks of its host. The host only appends event names to a list, so each test
 * compares that list with the calls it expects, in order. The fixture installs the host and loads
 * one small dialog template before each test, and puts the former host back afterwards. Tests
 * create the progress with new, advance its steps and end it through Finish, since the closing
 * events are checked after the release.
 */
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"

#include "MenuFixture.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <gtest/gtest.h>

namespace {

// Records what the progress asks of the shell, in order.
class CTestLoadProgressHost final : public ILoadProgressHost {
public:
    void RenderGameFrame() override { m_arrEvents.push_back("game frame"); }
    void RenderDialogFrame(CSDialog& dialog) override
    {
        m_arrEvents.push_back("dialog frame");
        // Kept beside the event names because the name alone does not tell which dialog was drawn.
        // The pointers are only compared, never followed.
        m_arrDrawnDialogs.push_back(&dialog);
    }
    bool HasCurrentLevel() override { return m_bLevel; }
    bool IsGameRunning() override { return m_bGame; }
    void ClearScreenTexts() override { m_arrEvents.push_back("clear"); }
    void SetCursorAllowed(bool bAllowed) override { m_arrEvents.push_back(bAllowed ? "cursor" : "no cursor"); }
    void EnterLoadingScreen() override { m_arrEvents.push_back("enter"); }
    void SetLoadingProgress(int nPercent) override { m_arrEvents.push_back("progress " + std::to_string(nPercent)); }
    void LeaveLoadingScreen() override { m_arrEvents.push_back("leave"); }

    // Answers given to HasCurrentLevel and IsGameRunning. They are set before the progress is
    // created, so that its constructor already sees them.
    int m_bLevel = 0;
    int m_bGame = 0;
    std::vector<std::string> m_arrEvents;
    std::vector<CSDialog*> m_arrDrawnDialogs;
};

class GameLoadProgressDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        // The former host is remembered because this one is a member of the fixture and dies with
        // it. Leaving it installed would keep a dangling pointer for later tests.
        m_pPreviousLoadHost = SetLoadProgressHost(&m_loadHost);
        CDialogTemplateWriter writer;
        writer.Define("IDD_LOAD", LOAD_PROGRESS_LEVEL_TEMPLATE);
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_TEXT", ID_LOAD_PROGRESS_TEXT},
                                           {"IDC_BAR", ID_LOAD_PROGRESS_BAR},
                                           {"IDC_COMPANION", ID_LOAD_PROGRESS_COMPANION},
                                           {"IDC_LATE", ID_LOAD_PROGRESS_LATE_BACKGROUND}})
            writer.Define(strName, nId);
        // The text, bar and companion share x 10, and the companion and late background share y
        // 70. The level layout test reads the movement of single items from these shared
        // coordinates, so changing one of them breaks its sums.
        writer.BeginDialog("IDD_LOAD", 100, 100, 400, 100, "WS_VISIBLE");
        writer.Control("LTEXT", true, "", "IDC_TEXT", 10, 10, 200, 20, "WS_VISIBLE");
        writer.GenericControl("", "IDC_BAR", "msctls_progress32", "WS_VISIBLE", 10, 40, 300, 20);
        writer.Control("LTEXT", true, "", "IDC_COMPANION", 10, 70, 50, 20, "WS_VISIBLE");
        writer.Control("LTEXT", true, "", "IDC_LATE", 100, 70, 50, 20, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        SetLoadProgressHost(m_pPreviousLoadHost);
        CMenuTest::TearDown();
    }
    // Takes the pointer by reference, so the caller's own variable becomes null with the release
    // and can take the next progress.
    static void Finish(CGameLoadProgressDialog*& pProgress)
    {
        pProgress->Release();
        pProgress = nullptr;
    }

    CTestLoadProgressHost m_loadHost;
    ILoadProgressHost* m_pPreviousLoadHost = nullptr;
};

TEST_F(GameLoadProgressDialogTest, WithoutALayoutTheLoadingScreenGetsThePercentAndNothingIsDrawn)
{
    // Fractions outside 0 to 1 are clamped, and the percent is cut off, not rounded: 0.456 gives
    // 45.
    struct Case {
        float fFraction;
        int nPercent;
    } const arrCases[] = {{-0.5f, 0}, {0.0f, 0}, {0.456f, 45}, {1.0f, 100}, {1.7f, 100}};
    for (const Case& c : arrCases)
        EXPECT_EQ(CGameLoadProgressDialog::PercentOf(c.fFraction), c.nPercent) << c.fFraction;

    auto* pProgress = new CGameLoadProgressDialog(0, 0, "BkgCampaignLoadProgress");
    EXPECT_EQ(pProgress->IsLoadingScreen(), 1);
    // A weight of 1 spread over 4 advances makes each one worth a quarter, hence 25 and then 50 in
    // the events below. The caption adds no event.
    pProgress->SetLoadStepWeight("Step", 1.0f, 4.0f);
    pProgress->SetCaption(CSStringW(u"Loading the village"));
    pProgress->AdvanceStep("Step");
    pProgress->AdvanceStep("Step");
    EXPECT_FALSE(pProgress->GetDialog()->IsCreated());
    Finish(pProgress);
    EXPECT_EQ(m_loadHost.m_arrEvents, (std::vector<std::string>{"enter", "progress 25", "progress 50", "leave"}));

    // A layout the templates do not hold is the loading screen too.
    UnloadDialogTemplates();
    m_loadHost.m_arrEvents.clear();
    // The same first argument gives a drawn layout while the templates are loaded, so here only
    // their absence leads to the loading screen.
    pProgress = new CGameLoadProgressDialog(1, 0, nullptr);
    EXPECT_EQ(pProgress->IsLoadingScreen(), 1);
    Finish(pProgress);
    EXPECT_EQ(m_loadHost.m_arrEvents, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(GameLoadProgressDialogTest, TheLevelLayoutDrawsTwoFramesAnUpdateAndDropsItsBackgroundAfterTheSecond)
{
    m_loadHost.m_bGame = 1;
    auto* pProgress = new CGameLoadProgressDialog(1, 0, "BkgCampaignLoadProgress");
    ASSERT_EQ(pProgress->IsLoadingScreen(), 0);
    CProgressDialog* pDialog = pProgress->GetDialog();
    // Holds the dialog beyond Finish, so that IsCreated can still be asked of it after the
    // progress has let go.
    const DialogRef pHeld = HoldDialog(pDialog);
    ASSERT_TRUE(pDialog->IsCreated());
    // All five events come from creating the progress, before any step has advanced.
    EXPECT_EQ(m_loadHost.m_arrEvents,
              (std::vector<std::string>{"clear", "no cursor", "game frame", "game frame", "game frame"}));
    // The bar is centred on the screen and brought to its bottom with the dialog.
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect dialog = pDialog->GetRect();
    auto* pBar = dynamic_cast<CSProgressCtrl*>(pDialog->GetDlgItem(ID_LOAD_PROGRESS_BAR));
    ASSERT_NE(pBar, nullptr);
    // Items that lie on one line in the template: the moved ones are off the others by the offset.
    const int dx = (screen.Width() - dialog.Width()) / 2 - dialog.left;
    // For a dialog 400 wide from x 100 to 500 and y 100 to 200 on a 1024 x 768 screen, dx would be
    // 312 - 100 = 212 and dy 768 - 200 = 568.
    const int dy = screen.bottom - dialog.bottom;
    const SInterfaceRect& text = pDialog->GetDlgItem(ID_LOAD_PROGRESS_TEXT)->GetRect();
    const SInterfaceRect& companion = pDialog->GetDlgItem(ID_LOAD_PROGRESS_COMPANION)->GetRect();
    // Read before the updates, because this item no longer exists after the second one.
    const SInterfaceRect& late = pDialog->GetDlgItem(ID_LOAD_PROGRESS_LATE_BACKGROUND)->GetRect();
    // The text keeps its column while the bar and the companion leave it by dx. The late
    // background keeps its row, which shows the companion's move by dy.
    EXPECT_EQ(pBar->GetRect().left - text.left, dx);
    EXPECT_EQ(companion.left - text.left, dx);
    EXPECT_EQ(companion.top - late.top, dy);
    EXPECT_TRUE(pBar->IsVisible());

    m_loadHost.m_arrEvents.clear();
    // Two advances fill the bar, so each adds 50 and the second one ends at 100.
    pProgress->SetLoadStepWeight("Step", 1.0f, 2.0f);
    pProgress->AdvanceStep("Step");
    EXPECT_EQ(pBar->GetPos(), 50);
    EXPECT_NE(pDialog->GetDlgItem(ID_LOAD_PROGRESS_LATE_BACKGROUND), nullptr);
    pProgress->AdvanceStep("Step");
    EXPECT_EQ(pBar->GetPos(), 100);
    EXPECT_EQ(pDialog->GetDlgItem(ID_LOAD_PROGRESS_LATE_BACKGROUND), nullptr) << "gone after the second update";
    // Two updates with two frames each. The events were cleared above, so the frames of the
    // constructor do not count.
    EXPECT_EQ(m_loadHost.m_arrEvents.size(), 4u);
    EXPECT_EQ(m_loadHost.m_arrEvents[0], "dialog frame");
    // Frames that show the progress dialog alone, never the world behind it.
    EXPECT_EQ(m_loadHost.m_arrDrawnDialogs, std::vector<CSDialog*>(4, pDialog));

    Finish(pProgress);
    EXPECT_FALSE(pDialog->IsCreated());
    EXPECT_EQ(m_loadHost.m_arrEvents.back(), "cursor");
}

TEST_F(GameLoadProgressDialogTest, AStepTextThatFitsIsShownAndALongOneEndsInTheEllipsisInsideTheStatic)
{
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        // Compares the characters of the key, not its address. Keys other than the ellipsis go on
        // to the usual test translation.
        if (std::string_view(szKey) != "translateLoadingTooLongNameDots")
            return TranslateKeyUnchanged(strText, szKey);
        strText = CSStringW(u"...");
        return 1;
    };
    auto* pProgress = new CGameLoadProgressDialog(1, 0, nullptr);
    auto* pText = dynamic_cast<CSTextItem*>(pProgress->GetDialog()->GetDlgItem(ID_LOAD_PROGRESS_TEXT));
    ASSERT_NE(pText, nullptr);
    pProgress->SetCaption(CSStringW(u"West"));
    EXPECT_EQ(std::u16string(pText->GetControlText().GetText()), u"West");

    const std::u16string strLong(200, u'W');
    pProgress->SetCaption(CSStringW(strLong.c_str()));
    const std::u16string strShown = pText->GetControlText().GetText();
    const std::u16string strEllipsis = u"...";
    // Guards the substr below: with a shorter text the unsigned subtraction would wrap and substr
    // would throw. It also demands at least one character of the caption before the dots.
    ASSERT_GT(strShown.size(), strEllipsis.size());
    EXPECT_EQ(strShown.substr(strShown.size() - strEllipsis.size()), strEllipsis);
    CInterfaceFont* pFont = GetItemFont(pText->GetTemplate(), 0);
    ASSERT_NE(pFont, nullptr);
    // Measured with the item's own font, and strictly narrower than the static: an equal width
    // does not pass.
    EXPECT_LT(MeasureText(0, strShown, 0, pFont).nWidth, pText->GetRect().Width());
    Finish(pProgress);

    // With a current level the caller's background is not used.
    m_loadHost.m_bLevel = 1;
    pProgress = new CGameLoadProgressDialog(1, 0, "BkgCampaignLoadProgress");
    EXPECT_TRUE(pProgress->GetBackground().IsEmpty());
    Finish(pProgress);
}

} // namespace
