#include "gamecore/Interface/Game/VideoCutsceneDialog.h"

#include "../Controls/ToolkitFixture.h"
#include "../../Graph/PresentationTestHost.h"
#include "../../Video/DemoFilmFolder.h"
#include "../../Video/TestFilmClock.h"
#include "common/WaitUntil.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

TEST(VideoRectTest, AFilmKeepsItsShapeInTheDialog)
{
    struct SCase {
        int nVideoWidth, nVideoHeight;
        SInterfaceRect area, expected;
    };
    const SCase arrCases[] = {
        {1280, 720, {0, 0, 1024, 768}, {0, 96, 1024, 672}},    // 16:9 on 4:3: bars above and below
        {640, 480, {0, 0, 1280, 720}, {160, 0, 1120, 720}},    // 4:3 on 16:9: bars at the sides
        {640, 480, {0, 0, 1024, 768}, {0, 0, 1024, 768}},      // the area's own shape fills it
        {640, 480, {100, 50, 1380, 770}, {260, 50, 1220, 770}}, // an area off the origin keeps its offset
        {0, 200, {0, 0, 800, 600}, {0, 200, 800, 400}},        // width unknown: full width, its own height
        {0, 0, {0, 0, 800, 600}, {0, 300, 800, 300}},
    };
    for (const SCase& test : arrCases) {
        const SInterfaceRect rect = FitVideoRect(test.nVideoWidth, test.nVideoHeight, test.area);
        EXPECT_EQ(rect, test.expected) << test.nVideoWidth << "x" << test.nVideoHeight << " in "
                                       << test.area.Width() << "x" << test.area.Height();
    }
}

// The language's line format shows the text as it is; every other key is its own text.
int FilmLanguage(CSStringW& strText, const char* szKey)
{
    if (std::strcmp(szKey, "translateSingleDialogTextFormat") != 0)
        return TranslateKeyUnchanged(strText, szKey);
    strText = u"%s";
    return 1;
}

// The in-game interface, installed as the interface, playing the demo film on the null device with the
// toolkit's plain templates and an empty screen display template, the film's clock driven by the test.
class VideoCutsceneDialogTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_SCREEN_DISPLAY", SCREEN_DISPLAY_TEMPLATE);
        writer.BeginDialog("IDD_SCREEN_DISPLAY", 0, 0, 640, 480, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
        ASSERT_TRUE(m_films.Write());
        m_films.Mount();
        m_ui.SetScreenSize(480, 640, 0);
        m_pPreviousInterface = SetUserInterface(&m_ui);
        m_pfnTranslate = std::exchange(TranslateHook, FilmLanguage);
    }
    void TearDown() override
    {
        m_ui.CloseTopModalDialog();
        m_ui.ResetAfterGame();
        SetUserInterface(m_pPreviousInterface);
        TranslateHook = m_pfnTranslate;
        GetSession() = SSession();
        CDemoFilmFolder::Close();
        InterfaceSwitches() = SInterfaceSwitches();
        CToolkitTest::TearDown();
    }
    static CScreenDisplayDialog* ScreenDisplay()
    {
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
            if (auto* pDialog = dynamic_cast<CScreenDisplayDialog*>(InterfaceRoot().arrStack[i].Get()))
                return pDialog;
        return nullptr;
    }
    // The subtitle's item on the screen display; null without one.
    static CStaticEx* Subtitle()
    {
        CScreenDisplayDialog* pDisplay = ScreenDisplay();
        return pDisplay ? dynamic_cast<CStaticEx*>(pDisplay->GetDlgItem(SCREEN_FIRST_ANSWER_ID)) : nullptr;
    }
    static bool SubtitleShows(const char16_t* szText)
    {
        CStaticEx* pItem = Subtitle();
        return pItem && pItem->GetControlText().Find(szText) >= 0;
    }
    // The quad batches and the primitives one drawing of the dialogs takes.
    std::pair<int, uint64_t> DrawDialogs()
    {
        m_pDevice->ClearCalls();
        const uint64_t nBefore = m_pDevice->GetPrimitivesDrawn();
        m_ui.DrawDialogs();
        return {m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP), m_pDevice->GetPrimitivesDrawn() - nBefore};
    }
    CVideoCutsceneDialog* FilmDialog()
    {
        auto& arrStack = InterfaceRoot().arrStack;
        return arrStack.IsEmpty() ? nullptr : dynamic_cast<CVideoCutsceneDialog*>(arrStack[arrStack.GetSize() - 1].Get());
    }
    // Interface ticks at the film's current time until the condition holds.
    template <class FN> bool TickUntil(FN&& fnCondition)
    {
        return WaitUntil([&] { return m_ui.Update(), fnCondition(); });
    }

    CTestFilmClock m_clock;
    CDemoFilmFolder m_films;
    CTestPresentationHost m_presentation;
    CInGameInterface m_ui;
    IUserInterface* m_pPreviousInterface = nullptr;
    decltype(TranslateHook) m_pfnTranslate = nullptr;
};

TEST_F(VideoCutsceneDialogTest, TheFilmPlaysInAModalDialogWithItsSubtitlesAndClosesAtItsEnd)
{
    PlayVideoCutscene("Videos\\Intro.avi", 0, 1);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), 0) << "the stand-in host opens no dialog";
    m_ui.OpenVideoCutscene("Videos\\Intro.avi", 0);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    CVideoCutsceneDialog* pDialog = FilmDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetRect(), (SInterfaceRect{0, 0, 640, 480}));
    EXPECT_TRUE(pDialog->GetStateWord() & DLG_FULL_SCREEN);
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pDialog);
    // The film's 64 x 48 picture (4:3) fills the 640 x 480 screen, over the black layer.
    ASSERT_NE(pDialog->GetVideoItem(), nullptr);
    EXPECT_EQ(pDialog->GetVideoItem()->GetRect(), (SInterfaceRect{0, 0, 640, 480}));
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 1);

    // A key that repeats over several ticks is shown once; a new key replaces it; an empty one clears it.
    // The subtitle stands above the picture's bottom edge, over the film, on the screen display it opened.
    EXPECT_EQ(ScreenDisplay(), nullptr) << "no game runs";
    m_clock.Advance(300);
    ASSERT_TRUE(TickUntil([&] { return SubtitleShows(u"Welcome"); }));
    EXPECT_TRUE(SubtitleShows(u"home"));
    EXPECT_EQ(Subtitle()->GetRect().bottom, 480 - int(std::lround(GetInterfaceScaleY() * 5)));
    EXPECT_GT(FindDialogOnStack(ScreenDisplay()), FindDialogOnStack(pDialog)) << "drawn over the film";
    Subtitle()->SetControlText(CSStringW(u"unchanged"));
    for (int i = 0; i < 3; ++i)
        m_ui.Update();
    EXPECT_EQ(Subtitle()->GetControlText(), CSStringW(u"unchanged"));
    m_clock.Advance(300);
    ASSERT_TRUE(TickUntil([&] { return SubtitleShows(u"Onward"); }));
    const uint64_t nDrawnWithSubtitle = DrawDialogs().second;
    m_clock.Advance(250);
    ASSERT_TRUE(TickUntil([&] { return Subtitle() == nullptr; }));

    // The dialog's plain look, the black layer over the whole screen, then the film's picture and the
    // screen display's plain look over it; the subtitle drew on top of them.
    const auto [nBatches, nDrawnWithout] = DrawDialogs();
    EXPECT_EQ(nBatches, 4);
    EXPECT_GT(nDrawnWithSubtitle, nDrawnWithout);

    m_clock.Advance(2000);
    ASSERT_TRUE(TickUntil([&] { return m_ui.GetTopModalDialogType() == 0; }));
    EXPECT_TRUE(InterfaceRoot().arrStack.IsEmpty()) << "the screen display closed with the film";
    EXPECT_FALSE(IsVideoCutsceneRunning());
    EXPECT_TRUE(InterfaceSwitches().m_bWorldInput && InterfaceSwitches().m_bHud);
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
    EXPECT_EQ(m_presentation.m_nGameEndRequests, 1);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// In a running game the screen display stays through the film, its HUD off, and goes back behind
// every dialog once the film ends.
TEST_F(VideoCutsceneDialogTest, InARunningGameTheScreenDisplayStaysForTheSubtitlesAndOutlivesTheFilm)
{
    GetSession().m_bGameRunning = 1;
    m_ui.UpdateTick();
    CRef<CScreenDisplayDialog> pDisplay;
    pDisplay.Share(ScreenDisplay());
    ASSERT_NE(pDisplay.Get(), nullptr);
    PlayVideoCutscene("Videos\\Intro.avi", 0, 0);
    m_ui.OpenVideoCutscene("Videos\\Intro.avi", 0);
    ASSERT_EQ(InterfaceSwitches().m_bHud, 0);
    m_ui.UpdateTick();
    EXPECT_EQ(ScreenDisplay(), pDisplay.Get()) << "kept while the HUD is off for the film";

    m_clock.Advance(300);
    ASSERT_TRUE(TickUntil([&] { return m_ui.UpdateTick(), SubtitleShows(u"Welcome"); }));
    EXPECT_EQ(ScreenDisplay(), pDisplay.Get());
    EXPECT_GT(FindDialogOnStack(pDisplay.Get()), FindDialogOnStack(FilmDialog()));

    m_clock.Advance(3000);
    ASSERT_TRUE(TickUntil([&] { return m_ui.UpdateTick(), m_ui.GetTopModalDialogType() == 0; }));
    EXPECT_EQ(ScreenDisplay(), pDisplay.Get());
    EXPECT_EQ(Subtitle(), nullptr);
    EXPECT_EQ(FindDialogOnStack(pDisplay.Get()), 0);
    EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
}

TEST_F(VideoCutsceneDialogTest, AFilmThatDoesNotOpenClosesAtTheFirstTick)
{
    m_ui.OpenVideoCutscene("Videos\\Missing.avi", 0);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    m_ui.Update();
    EXPECT_EQ(m_ui.GetTopModalDialogType(), 0);
    EXPECT_TRUE(InterfaceRoot().arrStack.IsEmpty());
}

TEST_F(VideoCutsceneDialogTest, EscapeClosesTheFilmAndRunsItsDestroyStep)
{
    PlayVideoCutscene("Videos\\Intro.avi", 0, 0);
    m_ui.OpenVideoCutscene("Videos\\Intro.avi", 0);
    ASSERT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    const int32_t arrEscape[2] = {1, VK_ESCAPE};
    EXPECT_EQ(m_ui.RouteInputMessage(IMSG_KEYUP, arrEscape, 0), 1);
    EXPECT_EQ(m_ui.GetTopModalDialogType(), 0);
    EXPECT_FALSE(IsVideoCutsceneRunning());
    EXPECT_EQ(InterfaceSwitches().m_bWorldHidden, 0);
}

// Only the film as the modal dialog on top counts: a dialog that is not modal above it leaves it on top,
// a modal box above it hides it from the callers that close the top modal dialog.
TEST_F(VideoCutsceneDialogTest, TheFilmIsTheTopModalDialogUntilAModalBoxCoversIt)
{
    m_ui.OpenVideoCutscene("Videos\\Intro.avi", 0);
    CRef<CRecordingDialog> pAbove = OpenDialog({0, 0, 100, 100});
    EXPECT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);

    CRef<CRecordingDialog> pBox(new CRecordingDialog);
    ASSERT_TRUE(pBox->Create({0, 0, 200, 100}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pBox->OpenDialog(nullptr, 1, 0, 1));
    EXPECT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_UNTYPED_MODAL);
    m_ui.CloseTopModalDialog();
    EXPECT_EQ(InterfaceRoot().arrStack.GetSize(), 3) << "nothing closed";

    pBox->DestroyWindow();
    EXPECT_EQ(m_ui.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    m_ui.CloseTopModalDialog();
    EXPECT_EQ(InterfaceRoot().arrStack.GetSize(), 1) << "the dialog above the film stays";
    EXPECT_FALSE(FilmDialog());
}

}  // namespace
